#include "OutputGuard.h"

#include "CliMessages.h"
#include "SysUtils.h"
#include <algorithm>
#include <utility>

#include <sys/stat.h>
#include <unistd.h>

namespace {

using FileId = std::pair<dev_t, ino_t>;

bool IdOf(const std::string& name, FileId& id) {
    struct stat info {};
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
    // Each name is looked at once: a batch of thousands of pictures into a folder would
    // otherwise cost a look at every picture for every output.
    std::vector<std::pair<FileId, size_t>> read;
    read.reserve(pictures.size());
    for (size_t i = 0; i < pictures.size(); ++i) {
        FileId id{};
        if (!pictures[i].empty() && IdOf(pictures[i], id))
            read.emplace_back(id, i);
    }
    std::sort(read.begin(), read.end());
    for (const std::string& output : outputs) {
        FileId target{};
        if (output.empty() || output == "-" || !IdOf(output, target))
            continue;
        const auto found =
            std::lower_bound(read.begin(), read.end(), std::make_pair(target, size_t{0}));
        if (found != read.end() && found->first == target) {
            const std::string& picture = pictures[found->second];
            const std::string shown = picture == "-" ? "standard input" : "'" + picture + "'";
            return {output, Format(OutputIsPictureFormat, shown.c_str())};
        }
    }
    return {};
}
