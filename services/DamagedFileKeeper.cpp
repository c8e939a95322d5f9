#include "DamagedFileKeeper.h"

#include <sys/stat.h>

bool DamagedFileKeeper::isReadOnly (const juce::File& file)
{
    struct stat info
    {
    };

    if (stat (file.getFullPathName().toRawUTF8(), &info) != 0)
        return false;

    // Mode 000 is no protection but a file nobody can read: that one is moved aside.
    return (info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 && (info.st_mode & (S_IRUSR | S_IRGRP | S_IROTH)) != 0;
}

juce::File DamagedFileKeeper::moveAside (const juce::File& file)
{
    const auto stamp = juce::Time::getCurrentTime().formatted ("%Y-%m-%d-%H%M%S");
    const auto target = file.getSiblingFile (file.getFileName() + ".damaged-" + stamp).getNonexistentSibling (false);

    // A plain rename: the bytes stay exactly as they were, whatever they are.
    if (std::rename (file.getFullPathName().toRawUTF8(), target.getFullPathName().toRawUTF8()) != 0)
        return {};

    return target;
}
