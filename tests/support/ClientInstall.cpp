/*
 * Builds a small installation on disk and runs the client program. The sample modules add their
 * records to one DataSetWriter, and several also write files of their own into the folder; the
 * collected set goes to disk in one write after the last addition. The settings are changed only
 * when all the files are in place. The first failure ends the work and leaves what was written so
 * far.
 */
#include "support/ClientInstall.h"

#include <sys/stat.h>

#include "app/FileManager.h"
#include "platform/Process.h"
#include "platform/Settings.h"
#include "support/EnvScope.h"
#include "support/DefFileWriter.h"
#include "support/IndexedFileWriter.h"
#include "support/IntroMovie.h"
#include "support/GumpArtWriter.h"
#include "support/SampleArt.h"
#include "support/SampleBoard.h"
#include "support/SampleBooks.h"
#include "support/SampleSpellbook.h"
#include "support/SampleOptions.h"
#include "support/SampleCaptions.h"
#include "support/SampleChat.h"
#include "support/SampleAudio.h"
#include "support/SampleControls.h"
#include "support/SampleCourse.h"
#include "support/SampleFrontEnd.h"
#include "support/SampleFields.h"
#include "support/SampleCursors.h"
#include "support/SampleEffects.h"
#include "support/SampleDesktop.h"
#include "support/SampleCredits.h"
#include "support/SampleCreatures.h"
#include "support/SampleFonts.h"
#include "support/SampleGameView.h"
#include "support/SampleItemProps.h"
#include "support/SampleGeneric.h"
#include "support/SampleGumps.h"
#include "support/SampleHues.h"
#include "support/SampleLanguage.h"
#include "support/SampleLights.h"
#include "support/SampleObjects.h"
#include "support/SampleProfessions.h"
#include "support/SampleRegions.h"
#include "support/SampleScrolls.h"
#include "support/SampleShop.h"
#include "support/SamplePaperdoll.h"
#include "support/SampleMacros.h"
#include "support/SampleMessenger.h"
#include "support/SampleParty.h"
#include "support/SamplePopups.h"
#include "support/SampleSkillWindow.h"
#include "support/SampleSkills.h"
#include "support/SampleStatus.h"
#include "support/SampleCreation.h"
#include "support/SampleTables.h"
#include "support/SampleWorld.h"
#include "support/SkillFileWriter.h"
#include "support/SpeechFileWriter.h"
#include "support/SampleContainers.h"

namespace kvtest {

// mkdir makes one level only, so the parent must exist. Its result is ignored, which lets a folder
// that is already there be filled again.
bool WriteClientInstallAt(const std::string& folder, bool withIntro) {
    ::mkdir(folder.c_str(), 0755);
    if (!WriteDefFolder(folder, {})) return false;
    // Whatever belongs in the data files has to be added before data.write below, or it does not
    // reach the disk.
    DataSetWriter data;
    // From here on a call that takes the folder has its result tested, and a call that takes only
    // the set does not. A new step that writes a file should follow the same pattern, or its
    // failure would go unnoticed.
    AddSampleArt(data);
    AddSampleGumps(data);
    if (!AddSampleWorld(data, folder)) return false;
    AddSampleCreatures(data);
    AddSampleControls(data);
    AddSampleFrontEnd(data);
    AddSampleFields(data);
    AddSampleBookArt(data);
    AddSampleOptionsArt(data);
    AddSampleShop(data);
    AddSampleProfessionArt(data);
    if (!WriteSampleProfessions(folder)) return false;
    AddSampleStatusArt(data);
    AddSampleCreationArt(data);
    if (!WriteSampleCityText(folder)) return false;
    if (!WriteSampleObjects(data, folder)) return false;
    if (!WriteSampleCourse(data, folder)) return false;
    if (!WriteSampleAudio(data, folder)) return false;
    // The cursors and the tooltips.
    AddSampleCursors(data);
    AddSampleEffects(data);
    if (!WriteSampleTooltips(folder) || !WriteSampleLanguage(folder)) return false;
    if (!WriteSampleItemProps(folder)) return false;
    if (!WriteSampleHues(folder) || !WriteSampleTables(folder)) return false;
    if (!WriteSampleLights(data, folder)) return false;
    if (!WriteSampleScrolls(data, folder)) return false;
    // The credits screen: its background and its text.
    AddSampleCreditsArt(data);
    if (!WriteSampleCredits(folder)) return false;
    // The game view's edge strips, pointer arrows and health bar.
    AddSampleGameView(data);
    AddSampleDesktopArt(data);
    AddSampleContainers(data);
    // The skill records and the skills window's scroll.
    AddSampleSkills(data);
    AddSampleSkillScrollArt(data);
    // The paperdoll and profile windows, the bodies and the sample wear.
    AddSamplePaperdoll(data);
    AddSampleBoardArt(data);
    SampleGeneric::AddSampleGenericArt(data);
    AddSampleParty(data);
    AddSamplePopups(data);
    AddSampleChatArt(data);
    AddSampleSkillWindowArt(data);
    AddSampleSpellbookArt(data);
    if (!WriteSampleMacros(data, folder)) return false;
    AddSampleMessengerArt(data);
    // The character screen's play box: its face, the password field's three states and its
    // Cancel and OK sets (the delete box uses the waiting box's sets and frame).
    {
        // Held by reference, so that the pictures go into the shared set and not into a copy.
        IndexedFileWriter& gumps = data.pair("gumpidx.mul");
        AddGumpArt(gumps, 1140, GumpPicture(380, 240, 0x2108));
        // Only the first number is passed; the Cancel set begins at 1144, which leaves 1141 to
        // 1143 for the three states.
        AddButtonArts(gumps, 1141, 240, 26, 0x1CE7);
        AddCaptionedButton(gumps, {1144, 1145, 1146}, 60, 22, 0x2D6B, u"Cancel");
        AddCaptionedButton(gumps, {1147, 1148, 1149}, 60, 22, 0x4A52, u"OK");
    }
    // The writers after this point get only the folder and cannot add to the set.
    if (!data.write(folder)) return false;
    if (!WriteSampleRegions(folder)) return false;
    if (!WriteSampleFonts(folder)) return false;
    if (!WriteSampleSpeech(folder)) return false;
    if (!WriteSampleDesktop(folder)) return false;
    if (withIntro && !WriteIntroMovie(folder)) return false;
    // An existing file is kept, even when its content does not match withIntro, so filling the
    // same folder twice does not bring the first launch back. Without the intro a new file is
    // still made, but empty.
    if (!fileExists(folder + "/kv.cfg") &&
        !writeFile(folder + "/kv.cfg", withIntro ? "ClientFirstLaunch=yes\nShowTips=yes\n" : ""))
        return false;
    // The skill groups of a fresh installation, every skill in the one group; a player's own
    // groups are kept.
    if (!fileExists(folder + "/skillgrp.mul") && !writeFile(folder + "/skillgrp.mul", EncodeSkillGroupsFile({}, {})))
        return false;
    kvp::settings::reload();
    // The installation has no disc folder, so a path left in the store by earlier use must go.
    kvp::settings::removeValue(FileManager::INSTALL_KEY, "InstCDPath");
    // The value is the path of a program file directly inside the folder, not the folder itself.
    return kvp::settings::setString(FileManager::INSTALL_KEY, "ExePath", folder + "/kvclient");
}

// The intro is left at its default, so no movie is written and a new "kv.cfg" is empty.
bool WriteClientInstall(const IsolatedProcess& process) { return WriteClientInstallAt(process.file("hd")); }

int RunHeadlessClient(const std::string& binary, const std::string& scriptPath) {
    // The script path travels in the environment, not as an argument. Both variables must be set
    // before the launch, because a child process gets its environment when it starts. The scope
    // lasts until the wait is over.
    EnvScope env;
    env.set("KV_PLATFORM", "headless");
    env.set("KV_HEADLESS_SCRIPT", scriptPath);
    const int pid = kvp::launchProcess(binary, {});
    // The wait has no time limit here, so the script has to bring the client to its end.
    return pid > 0 ? kvp::waitProcess(pid) : -1;
}

}  // namespace kvtest
