/*
 * Refuses an output that is one of the run's own input pictures. Each named output that is a
 * regular file is compared by device and inode with every picture, where a picture named "-" means
 * standard input. The first match returns that output's name and a message; an empty result means
 * no clash was found.
 */
#include "OutputGuard.h"

#include <sys/stat.h>
#include <unistd.h>

namespace {

struct FileId {
    dev_t Device;
    ino_t Inode;
};

bool IdOf(const std::string& name, FileId& id) {
    struct stat info {};
    // A picture named "-" is looked up through the open standard input descriptor, so a regular
    // file redirected into the run is caught as well.
    const int got = name == "-" ? ::fstat(STDIN_FILENO, &info) : ::stat(name.c_str(), &info);
    // Only files are replaced; a device or a pipe written to and read from is the user's
    // plumbing.
    if (got != 0 || !S_ISREG(info.st_mode))
        return false;
    id = {info.st_dev, info.st_ino};
    return true;
}

} // namespace

OverwrittenPicture FindOverwrittenPicture(const std::vector<std::string>& pictures,
                                          const std::vector<std::string>& outputs) {
    for (const std::string& output : outputs) {
        FileId target{};
        if (output.empty() || output == "-" || !IdOf(output, target))
            continue;
        for (const std::string& picture : pictures) {
            FileId source{};
            if (!picture.empty() && IdOf(picture, source) && source.Device == target.Device &&
                source.Inode == target.Inode) {
                const std::string shown = picture == "-" ? "standard input" : "'" + picture + "'";
                return {output,
                        "this is the picture " + shown + " that the run reads; nothing is written"};
            }
        }
    }
    return {};
}
