#include "TextWriters.h"

#include "CliMessages.h"
#include "Exception.h"
#include "PictureInput.h"
#include "SysUtils.h"
#include "TextNames.h"

void StandardOutputWriter::Write(const std::string&, const std::string& text) {
    if (!FFirst)
        WriteOutput({}, FEncoding == TextEncoding::Windows1252 ? "\r\n" : "\n");
    FFirst = false;
    WriteOutput({}, text);
}

void FileWriter::Write(const std::string&, const std::string& text) {
    WriteOutput(FPath, text);
}

std::string FolderWriter::TargetFor(const std::string& picture) const {
    // The built-in picture gets the name the save dialog starts with.
    std::string name = picture.empty()                ? BuiltinTextName + ".txt"
                       : picture == StandardInputName ? "stdin.txt"
                                                      : ProposedTextName(picture);
    if (FPages)
        name.replace(name.size() - 4, 4, ".html");
    return FFolder + (FFolder.empty() || FFolder.back() == '/' ? "" : "/") + name;
}

void FolderWriter::Write(const std::string& picture, const std::string& text) {
    const std::string target = TargetFor(picture);
    if (!FWritten.insert(target).second)
        throw EFCreateError(Format(SameTargetFormat, target.c_str()));
    WriteOutput(target, text);
}
