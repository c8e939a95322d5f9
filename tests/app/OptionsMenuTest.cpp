/*
 * Drives the program from outside through its Options menu and judges it by what it leaves behind:
 * saved state files, error boxes and the stored settings. Starting settings are written before the
 * program starts. A file chooser's answer is set before the menu item that opens it, and after a
 * load the tests wait for that answer to be taken, or for the error box, before setting another.
 * The final settings are read once the program has ended.
 */
#include "AppSession.h"
#include "StateChunk.h"

#include <gtest/gtest.h>

namespace
{
const std::string mainTitle = "Torvane - Vexa";

// Gives nullopt for a file that cannot be read or holds no state. The callers turn that into -1,
// which no check expects: against 0.5 it is off by 1.5, far over 1e-6, so a bad file fails the
// check.
std::optional<double> gainIn (const juce::File& file)
{
    juce::MemoryBlock data;

    if (! file.loadFileAsData (data))
        return std::nullopt;

    auto* p = static_cast<const uint8_t*> (data.getData());

    if (auto state = StateChunk::readChunk ({ p, p + data.getSize() }))
        return state->params["Amp-Gain"];

    return std::nullopt;
}

// The settings keep the state as text, which is decoded before it is read as a chunk. A missing
// key, text that does not decode and bytes that are no chunk all end in nullopt.
std::optional<double> storedGain (const AppSession& session)
{
    const auto settings = session.readSettings();
    const auto it = settings.find ("filterState");

    if (it == settings.end())
        return std::nullopt;

    if (auto bytes = StateChunk::decodeText (it->second))
        if (auto state = StateChunk::readChunk (*bytes))
            return state->params["Amp-Gain"];

    return std::nullopt;
}

// Asks for a size too, since a file can exist before its first byte is written. A file from an
// earlier save would pass at once, so each save waited for here goes to a new name.
bool waitForFile (const juce::File& file, int timeoutMs)
{
    return AppSession::waitUntil ([&]
                                  { return file.existsAsFile() && file.getSize() > 0; },
                                  timeoutMs);
}

constexpr int audioSettingsItem = 1, saveItem = 2, loadItem = 3, resetItem = 4;
}

TEST (OptionsMenu, SaveLoadAndTheErrorBoxes)
{
    AppSession session ("SaveLoadAndTheErrorBoxes");
    ASSERT_TRUE (session.startDisplay());

    // The first save below has to show this gain, as no state file has been loaded by then.
    session.writeSettings ({ { "filterState", StateChunk::encodeText (StateChunk::makeChunk ({ { "Amp-Gain", 0.5 } })) } });

    const auto folder = session.getRoot().getChildFile ("states");
    folder.createDirectory();
    const auto saved = folder.getChildFile ("saved.state");
    const auto other = folder.getChildFile ("other.state");
    const auto afterOther = folder.getChildFile ("after-other.state");
    const auto afterReturn = folder.getChildFile ("after-return.state");
    const auto otherChunk = StateChunk::makeChunk ({ { "Amp-Gain", 1.2 } });
    other.replaceWithData (otherChunk.data(), otherChunk.size());

    ASSERT_TRUE (session.startApp());
    ASSERT_TRUE (session.waitForWindow (mainTitle, 15000));

    // The item opens the settings window inside the editor (no modal box), so the menu stays usable.
    ASSERT_TRUE (session.chooseOptionsItem (audioSettingsItem));

    session.setChooserAnswer (saved);
    ASSERT_TRUE (session.chooseOptionsItem (saveItem));
    ASSERT_TRUE (waitForFile (saved, 5000));
    EXPECT_NEAR (gainIn (saved).value_or (-1), 0.5, 1e-6);

    // Another state changes the parameter...
    session.setChooserAnswer (other);
    ASSERT_TRUE (session.chooseOptionsItem (loadItem));
    // The count runs over the whole session: the first save took answer 1, this load takes answer
    // 2. Setting the next answer earlier could hand the load the path meant for the save.
    ASSERT_TRUE (session.waitForChooserAnswerTaken (2));
    session.setChooserAnswer (afterOther);
    ASSERT_TRUE (session.chooseOptionsItem (saveItem));
    ASSERT_TRUE (waitForFile (afterOther, 5000));
    EXPECT_NEAR (gainIn (afterOther).value_or (-1), 1.2, 1e-6);

    // ...and loading the saved one brings it back.
    session.setChooserAnswer (saved);
    ASSERT_TRUE (session.chooseOptionsItem (loadItem));
    // The save to after-other.state took answer 3, so this load is the fourth.
    ASSERT_TRUE (session.waitForChooserAnswerTaken (4));
    session.setChooserAnswer (afterReturn);
    ASSERT_TRUE (session.chooseOptionsItem (saveItem));
    ASSERT_TRUE (waitForFile (afterReturn, 5000));
    EXPECT_NEAR (gainIn (afterReturn).value_or (-1), 0.5, 1e-6);

    // A path whose folder is a plain file cannot be written: the error box, and nothing else changes.
    const auto blocker = folder.getChildFile ("plain-file");
    blocker.replaceWithText ("not a folder");
    const auto unwritable = blocker.getChildFile ("state");
    session.setChooserAnswer (unwritable);
    ASSERT_TRUE (session.chooseOptionsItem (saveItem));
    ASSERT_TRUE (session.waitForWindow ("Error whilst saving", 5000));
    session.screenshot ("error-whilst-saving");
    session.xdotool ({ "key", "Return" });
    ASSERT_TRUE (session.waitForNoWindow ("Error whilst saving", 3000));
    EXPECT_EQ (blocker.loadFileAsString(), "not a folder");
    EXPECT_NEAR (gainIn (afterReturn).value_or (-1), 0.5, 1e-6);

    // A file that does not exist cannot be loaded: the other error box.
    session.setChooserAnswer (folder.getChildFile ("missing.state"));
    ASSERT_TRUE (session.chooseOptionsItem (loadItem));
    ASSERT_TRUE (session.waitForWindow ("Error whilst loading", 5000));
    session.screenshot ("error-whilst-loading");
    session.xdotool ({ "key", "Return" });
    ASSERT_TRUE (session.waitForNoWindow ("Error whilst loading", 3000));

    ASSERT_EQ (session.terminateApp(), 0);
    EXPECT_NEAR (storedGain (session).value_or (-1), 0.5, 1e-6);
    // The path of the failed load is expected here, although the gain above is still that of the
    // last load that worked.
    EXPECT_EQ (session.readSettings()["lastStateFile"], folder.getChildFile ("missing.state").getFullPathName().toStdString());
}

TEST (OptionsMenu, AFileThatIsNotASavedStateIsRefused)
{
    AppSession session ("AFileThatIsNotASavedStateIsRefused");
    ASSERT_TRUE (session.startDisplay());

    const auto folder = session.getRoot().getChildFile ("states");
    folder.createDirectory();
    const auto good = folder.getChildFile ("good.state");
    const auto goodChunk = StateChunk::makeChunk ({ { "Amp-Gain", 0.8 } });
    good.replaceWithData (goodChunk.data(), goodChunk.size());

    struct NotAState
    {
        const char* fileName;
        std::string contents;
    };

    // Text that is no XML, XML that holds no state, and no bytes at all.
    const NotAState others[] = {
        { "notes.txt", "just some text" },
        { "other.xml", "<?xml version=\"1.0\"?>\n<PROPERTIES><VALUE name=\"windowX\" val=\"10\"/></PROPERTIES>" },
        { "empty.state", "" },
    };

    ASSERT_TRUE (session.startApp());
    ASSERT_TRUE (session.waitForWindow (mainTitle, 15000));

    session.setChooserAnswer (good);
    // Loaded first so that a refused file has something to spoil: this gain and this path must
    // still be stored at the end.
    ASSERT_TRUE (session.chooseOptionsItem (loadItem));

    // The chooser reads its answer when it starts: the next answer waits until the load is done.
    ASSERT_TRUE (session.waitForChooserAnswerTaken (1));

    for (const auto& other : others)
    {
        SCOPED_TRACE (other.fileName);
        const auto file = folder.getChildFile (other.fileName);
        file.deleteFile();
        ASSERT_TRUE (file.create()); // replaceWithData would delete the file for no data
        ASSERT_TRUE (file.appendData (other.contents.data(), other.contents.size()));

        session.setChooserAnswer (file);
        ASSERT_TRUE (session.chooseOptionsItem (loadItem));
        ASSERT_TRUE (session.waitForWindow ("Error whilst loading", 5000));
        session.screenshot (std::string ("refused-") + other.fileName);
        session.xdotool ({ "key", "Return" });
        // The box has to be gone before the next round, whose waitForWindow would otherwise find
        // this one and pass without a new refusal.
        ASSERT_TRUE (session.waitForNoWindow ("Error whilst loading", 3000));
    }

    ASSERT_EQ (session.terminateApp(), 0);
    EXPECT_NEAR (storedGain (session).value_or (-1), 0.8, 1e-6);
    // Unlike the missing file in the test above, the refused files are not expected to become the
    // last state file.
    EXPECT_EQ (session.readSettings()["lastStateFile"], good.getFullPathName().toStdString());
}

TEST (OptionsMenu, ResetToDefaultStateRemovesTheStoredState)
{
    AppSession session ("ResetToDefaultStateRemovesTheStoredState");
    ASSERT_TRUE (session.startDisplay());
    session.writeSettings ({ { "filterState", StateChunk::encodeText (StateChunk::makeChunk ({ { "Amp-Gain", 0.7 } })) } });

    ASSERT_TRUE (session.startApp());
    ASSERT_TRUE (session.waitForWindow (mainTitle, 15000));
    ASSERT_TRUE (session.chooseOptionsItem (resetItem));

    // The settings are written 3 s after a change; until the next save the key is gone.
    EXPECT_TRUE (AppSession::waitUntil ([&]
                                        { return session.readSettings().count ("filterState") == 0 && session.getSettingsFile().existsAsFile(); },
                                        6000,
                                        50));
    EXPECT_EQ (session.countWindows (mainTitle), 1);
    session.screenshot ("after-reset");

    ASSERT_EQ (session.terminateApp(), 0);
    // A key still missing would give -1, so 0.0 shows that a readable state was stored again by
    // the end, without the old gain of 0.7.
    EXPECT_NEAR (storedGain (session).value_or (-1), 0.0, 1e-6);
}
