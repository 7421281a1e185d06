#pragma once
// The error types of the class library. Every failure the user can see is one of these;
// the message is already the text the user reads (UTF-8), with no closing full stop added.

#include "ErrorMessages.h"

#include <stdexcept>
#include <string>
#include <utility>

class Exception : public std::runtime_error {
public:
    explicit Exception(const std::string& message) : std::runtime_error(message) {}
    /// `explanation` tells the same failure in full, with what a library said about it in its
    /// own words; the window shows the message, the command line the explanation.
    Exception(const std::string& message, std::string explanation)
        : std::runtime_error(message), FExplanation(std::move(explanation)) {}
    std::string Message() const { return what(); }
    /// The explanation, or the message when there is none.
    std::string Explanation() const { return FExplanation.empty() ? Message() : FExplanation; }

private:
    std::string FExplanation;
};

/// A text that is no number, and similar conversions.
class EConvertError : public Exception {
    using Exception::Exception;
};
/// An index outside a string list.
class EStringListError : public Exception {
    using Exception::Exception;
};
/// A picture file the decoder refuses, or an unknown extension.
class EInvalidGraphic : public Exception {
    using Exception::Exception;
};
/// An operation the object cannot do in its state, such as a bad scan line index.
class EInvalidOperation : public Exception {
    using Exception::Exception;
};
/// Assigning one kind of object to another that cannot take it.
class EConvertAssign : public EConvertError {
    using EConvertError::EConvertError;
};
/// A read that ran out of data.
class EReadError : public Exception {
    using Exception::Exception;
};
/// A write that fell short.
class EWriteError : public Exception {
    using Exception::Exception;
};
/// A write to a named file that fell short; the message stays "Stream write error", and the
/// file and the system's reason are kept for callers that show more.
class EFileWriteError : public EWriteError {
public:
    EFileWriteError(std::string fullPath, int systemError)
        : EWriteError(StreamWriteErrorMessage), FullPath(std::move(fullPath)),
          SystemError(systemError) {}
    std::string FullPath;
    int SystemError;
};
/// A file that cannot be opened for reading.
class EFOpenError : public Exception {
    using Exception::Exception;
};
/// A file that cannot be created for writing.
class EFCreateError : public Exception {
    using Exception::Exception;
};
/// A file that cannot be made, with the path and the system's error, for a caller that says
/// more than the window's short text.
class EFileCreateError : public EFCreateError {
public:
    EFileCreateError(const std::string& message, std::string fullPath, int systemError)
        : EFCreateError(message), FullPath(std::move(fullPath)), SystemError(systemError) {}
    std::string FullPath;
    int SystemError;
};
/// A fatal error of libjpeg.
class EJPEG : public Exception {
    using Exception::Exception;
};
/// Memory ran out.
class EOutOfMemory : public Exception {
    using Exception::Exception;
};
