/*
 * Derives a cache key from everything that decides a ramp, then reads or writes one ramp file
 * under that key. A changed measuring method, Qt version, font file, size or character set gives a
 * new key, so stale files are never read.
 */
#include "RampCache.h"

#include "FileSaving.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <sys/stat.h>

namespace {

// Changes whenever the way ramps are measured or chosen changes, so old files stop matching.
constexpr const char* CacheVersion = "tessaro ramp 1";

std::string FilePath(const std::string& folder, const std::string& key) {
    return folder + "/" + key + ".ramp";
}

} // namespace

std::string RampCacheFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation).toStdString() +
           "/tessaro/ramps";
}

std::string RampCacheKey(const std::string& fontFile, int pixelSize,
                         const std::string& characters) {
    struct stat info {};
    // A font file that cannot be stat'ed still gets a key, with -1 for both its size and its time
    // of change.
    long long size = -1, changed = -1;
    if (stat(fontFile.c_str(), &info) == 0) {
        size = static_cast<long long>(info.st_size);
        // The time of change is taken in nanoseconds, so even a quick rewrite of the font file
        // changes the key.
        changed = static_cast<long long>(info.st_mtim.tv_sec) * 1000000000LL + info.st_mtim.tv_nsec;
    }
    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (const std::string& part :
         {std::string(CacheVersion), std::string(qVersion()), fontFile, std::to_string(size),
          std::to_string(changed), std::to_string(pixelSize), characters}) {
        // Each part is prefixed with its length so that neighbouring parts cannot run together:
        // "ab" then "c" hashes "2:ab1:c", but "a" then "bc" hashes "1:a2:bc".
        hash.addData(QByteArray::number(static_cast<qulonglong>(part.size())) + ":");
        hash.addData(QByteArray(part.data(), static_cast<qsizetype>(part.size())));
    }
    return hash.result().toHex().toStdString();
}

std::optional<CharacterRamp> ReadCachedRamp(const std::string& folder, const std::string& key) {
    QFile file(QString::fromStdString(FilePath(folder, key)));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // One byte more than a ramp is read so that a longer file shows as the wrong size and is a
    // miss, just as a shorter one is.
    const QByteArray bytes = file.read(RampSize + 1);
    if (bytes.size() != static_cast<qsizetype>(RampSize))
        return std::nullopt;
    CharacterRamp ramp{};
    std::copy(bytes.begin(), bytes.end(), ramp.begin());
    return ramp;
}

void WriteCachedRamp(const std::string& folder, const std::string& key, const CharacterRamp& ramp) {
    // Without the folder there is nowhere to write, and the ramp is simply measured again on the
    // next run.
    if (!QDir().mkpath(QString::fromStdString(folder)))
        return;
    try {
        WriteFileSafely(FilePath(folder, key), ramp.data(), ramp.size());
    } catch (const std::exception&) {
        // A cache that cannot be written costs only a measurement next time.
    }
}
