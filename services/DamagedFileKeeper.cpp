#include "DamagedFileKeeper.h"

#include "SafeFileWriter.h"

#include <cerrno>
#include <cstring>

#include <sys/stat.h>
#include <unistd.h>

namespace
{
juce::File asideNameFor (const juce::File& file)
{
    const auto stamp = juce::Time::getCurrentTime().formatted ("%Y-%m-%d-%H%M%S");
    return file.getSiblingFile (file.getFileName() + ".damaged-" + stamp).getNonexistentSibling (false);
}
} // namespace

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
    const auto target = asideNameFor (file);

    // A plain rename: the bytes stay exactly as they were, whatever they are.
    if (std::rename (file.getFullPathName().toRawUTF8(), target.getFullPathName().toRawUTF8()) != 0)
        return {};

    return target;
}

DamagedFileKeeper::Outcome DamagedFileKeeper::keepAsideAndReplace (const juce::File& file, const juce::MemoryBlock& replacement)
{
    Outcome outcome;
    SafeFileWriter writer (file);
    const auto written = writer.write (replacement.getData(), replacement.getSize());
    const auto aside = asideNameFor (file);

    // A second name for the same bytes, so that the first one never goes empty.
    if (::link (file.getFullPathName().toRawUTF8(), aside.getFullPathName().toRawUTF8()) == 0)
    {
        outcome.keptAs = aside;
    }
    else
    {
        // Without hard links the bytes are renamed; the replacement follows at once.
        outcome.keptAs = moveAside (file);

        if (outcome.keptAs == juce::File())
            return outcome;
    }

    outcome.replaced = written.wasOk() ? writer.commit() : written;
    return outcome;
}
