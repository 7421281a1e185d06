#pragma once
// Keeps a run from writing over a picture it reads: `-o photo.jpg photo.jpg` would otherwise
// replace the photo with its own text.

#include <string>
#include <vector>

/// The failure line's name and message when one of the outputs is one of the pictures (the
/// same file, also through a link or under another name: the same device and inode), else
/// nothing: {"", ""}. "-" among the pictures is standard input, which may be a file too.
struct OverwrittenPicture {
    std::string Output;
    std::string Message;
};
OverwrittenPicture FindOverwrittenPicture(const std::vector<std::string>& pictures,
                                          const std::vector<std::string>& outputs);
