/*
 * Carries out the text writers. Standard output puts a line break before every text but the first:
 * CRLF for Windows-1252, LF otherwise. The page writer gathers those same bytes in memory and
 * writes them to its file in Finish. The file and folder writers hand each text to WriteOutput,
 * the folder writer after choosing a file name for each picture.
 */
#include "TextWriters.h"

#include "CliMessages.h"
#include "Exception.h"
#include "PictureInput.h"
#include "SysUtils.h"
#include "TextNames.h"

void StandardOutputWriter::Write(const std::string&, const std::string& text) {
    if (!FFirst)
        Put(FEncoding == TextEncoding::Windows1252 ? "\r\n" : "\n");
    FFirst = false;
    Put(text);
}

void StandardOutputWriter::Put(const std::string& bytes) {
    WriteOutput({}, bytes);
}

void PageFileWriter::Finish() {
    WriteOutput(FPath, FPage);
}

void FileWriter::Write(const std::string&, const std::string& text) {
    WriteOutput(FPath, text);
}

std::string FolderWriter::TargetFor(const std::string& picture) const {
    // The built-in picture gets the name the save dialog starts with.
    std::string name = picture.empty()                ? BuiltinTextName + ".txt"
                       : picture == StandardInputName ? "stdin.txt"
                                                      : ProposedTextName(picture);
    // Swaps the last four characters for ".html", so "stdin.txt" becomes "stdin.html".
    if (FPages)
        name.replace(name.size() - 4, 4, ".html");
    // A slash is added only between a non-empty folder and the name: "out" and "x.txt" give
    // "out/x.txt", while an empty folder leaves the bare name.
    return FFolder + (FFolder.empty() || FFolder.back() == '/' ? "" : "/") + name;
}

void FolderWriter::Write(const std::string& picture, const std::string& text) {
    WriteOutput(TargetFor(picture), text);
}
