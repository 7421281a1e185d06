#pragma once
// Where the text of each converted picture goes: standard output (several pictures one after
// the other, an empty line between them), one file (-o), or one file per picture in a
// folder (-d).

#include "Output.h"

#include <memory>
#include <set>
#include <string>

class TextWriter {
public:
    virtual ~TextWriter() = default;
    /// Writes one picture's text; `picture` is its name as typed ("-" for standard input,
    /// empty for the built-in picture). Throws when the text cannot be written.
    virtual void Write(const std::string& picture, const std::string& text) = 0;
};

class StandardOutputWriter : public TextWriter {
public:
    explicit StandardOutputWriter(TextEncoding encoding) : FEncoding(encoding) {}
    void Write(const std::string& picture, const std::string& text) override;

private:
    TextEncoding FEncoding;
    bool FFirst = true;
};

class FileWriter : public TextWriter {
public:
    explicit FileWriter(std::string path) : FPath(std::move(path)) {}
    void Write(const std::string& picture, const std::string& text) override;

private:
    std::string FPath;
};

/// Writes FOLDER/NAME.txt (NAME.html for web pages), NAME being the picture's file name less
/// its last extension (as the save dialog proposes it), "stdin" for standard input, "Vandel"
/// for the built-in picture. A second picture of the same name in one batch is refused rather
/// than written over the first.
class FolderWriter : public TextWriter {
public:
    FolderWriter(std::string folder, bool pages) : FFolder(std::move(folder)), FPages(pages) {}
    void Write(const std::string& picture, const std::string& text) override;

    /// The file a picture's text goes to.
    std::string TargetFor(const std::string& picture) const;

private:
    std::string FFolder;
    bool FPages;
    std::set<std::string> FWritten;
};
