#pragma once
// Where the text of each converted picture goes: standard output (several pictures one after
// the other, an empty line between them), one file (-o), or one file per picture in a
// folder (-d).

#include "Output.h"

#include <memory>
#include <string>

class TextWriter {
public:
    virtual ~TextWriter() = default;
    /// Writes one picture's text; `picture` is its name as typed ("-" for standard input,
    /// empty for the built-in picture). Throws when the text cannot be written.
    virtual void Write(const std::string& picture, const std::string& text) = 0;
    /// Writes what stands between the pictures' texts in a document of several (its head and
    /// tail), where one is written.
    virtual void WritePart(const std::string&) {}
    /// Puts in place what was written only in memory; throws as Write does.
    virtual void Finish() {}
};

class StandardOutputWriter : public TextWriter {
public:
    explicit StandardOutputWriter(TextEncoding encoding) : FEncoding(encoding) {}
    void Write(const std::string& picture, const std::string& text) override;
    void WritePart(const std::string& part) override { Put(part); }

protected:
    virtual void Put(const std::string& bytes);

private:
    TextEncoding FEncoding;
    bool FFirst = true;
};

/// The one web page of several pictures, as standard output would get it, saved to one file
/// once it is whole.
class PageFileWriter : public StandardOutputWriter {
public:
    explicit PageFileWriter(std::string path)
        : StandardOutputWriter(TextEncoding::Utf8), FPath(std::move(path)) {}
    void Finish() override;

protected:
    void Put(const std::string& bytes) override { FPage += bytes; }

private:
    std::string FPath;
    std::string FPage;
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
/// for the built-in picture. Two pictures of one name are refused before a batch starts.
class FolderWriter : public TextWriter {
public:
    FolderWriter(std::string folder, bool pages) : FFolder(std::move(folder)), FPages(pages) {}
    void Write(const std::string& picture, const std::string& text) override;

    /// The file a picture's text goes to.
    std::string TargetFor(const std::string& picture) const;

private:
    std::string FFolder;
    bool FPages;
};
