// Effect sequences played back: sounds go on at once, effects and actions wait for their end,
// commands whose mobile went are skipped, hued commands keep their hue, long runs of instant
// commands play in a loop, and nothing advances once the world is reset.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "app/ByteOrder.h"
#include "app/multcli.h"
#include "audio/SoundManager.h"
#include "gumps/Effects.h"
#include "gumps/Sequence.h"
#include "gumps/WeatherManager.h"
#include "support/ArtWriter.h"
#include "support/GumpFixture.h"
#include "world/AnimList.h"
#include "world/MapManager.h"
#include "world/Mobiles.h"
#include "world/SkipDrawHandler.h"

namespace {

// Records commands into sequences or adds them by hand, plays them, and watches the sounds heard,
// the open effect gumps and the number of sequences still playing. The usual path is
// StartRecording, then CreateGraphicEffect or Add, then recorded() to take the sequence and set
// its passes, then Play, which is given ownership. Playback that waits goes on when its effect or
// action ends, so the tests push it along with Update, Close, CloseAllEffects or AnimList::Tick.
// Sequences, gumps and g_heard are shared by the whole program, which is why the fixture clears
// them.
constexpr uint16_t BURST = 0x36D4;

// Sound ids in the order played. It stands outside the fixture because the observer lambda
// captures nothing and so cannot reach a member.
std::vector<int> g_heard;

class SequenceTest : public ::testing::Test {
protected:
    void SetUp() override {
        // BURST needs its picture in the data before the world is built over it on the next line.
        data.pair("artidx.mul").add(ART_ITEM_BASE + BURST, kvtest::encodeItemArt(kvtest::ArtPicture(6, 6)));
        world = kvtest::GumpWorld::over(data);
        g_heard.clear();
        SoundManager::SetPlayObserver([](int id, int, int) { g_heard.push_back(id); });
    }
    // The order matters. The observer goes first, so nothing heard during the clean-up is noted.
    // Sequences are cleared before the effects are closed, because closing an effect advances its
    // sequence and could make the next effect. The mobiles are deleted while the world still
    // exists.
    void TearDown() override {
        SoundManager::SetPlayObserver(nullptr);
        Sequences::Clear();
        CGumpManager::CloseAllEffects();
        for (CMobile* m : mobiles) delete m;
        mobiles.clear();
        world.reset();
    }
    // Builds an eight-byte payload of little-endian words: the id, 100, 100 and zero. Id 11 gives
    // 0B 00 64 00 64 00 00 00.
    static std::vector<uint8_t> sound(uint16_t id) {
        std::vector<uint8_t> d(8, 0);
        ByteOrder::writeLE16(d.data(), id);
        ByteOrder::writeLE16(d.data() + 2, 100);
        ByteOrder::writeLE16(d.data() + 4, 100);
        return d;
    }
    static void addSound(CSequence& s, uint16_t id) {
        const std::vector<uint8_t> d = sound(id);
        s.Add(CSequence::POSITIONAL_SOUND, d.data(), d.size());
    }
    // Records a fixed effect of the duration at cell (100, 100) through the dispatcher.
    static void recordFixed(uint8_t duration) {
        // The shift binds tighter than the or, so the cell is 100 in the low half and 100 in the
        // high half, 0x00640064.
        CreateGraphicEffect(2, nullptr, nullptr, BURST, 100u | 100u << 16, 0, 0, 0, 10, duration, false, false, false,
                            false);
    }
    // The fixture owns the mobile and deletes it in TearDown. A test that deletes one itself must
    // take it off the list first.
    CMobile* mobile(uint32_t serial) {
        auto* m = new CMobile(serial, 400, 0);
        m->PlaceInWorld(PackXY(100, 100), 0);
        mobiles.push_back(m);
        return m;
    }
    // Needs a recording in progress, since the result is used unchecked. The repeat count is the
    // total number of passes, not the extra ones: 2 plays the commands twice.
    static std::unique_ptr<CSequence> recorded(uint8_t repeat) {
        std::unique_ptr<CSequence> s = Sequences::EndRecording();
        s->repeatCount = repeat;
        return s;
    }
    // Collects the open effects in list order. The type test comes before the cast and makes it
    // valid; closed gumps that are still linked are passed over.
    static std::vector<CEffectGump*> effects() {
        std::vector<CEffectGump*> out;
        for (CGump* g = CGumpManager::Front(); g; g = g->next)
            if (g->IsEffectGump() && g->IsOpen()) out.push_back(static_cast<CEffectGump*>(g));
        return out;
    }

    kvtest::DataSetWriter data;
    std::unique_ptr<kvtest::GumpWorld> world;
    std::vector<CMobile*> mobiles;
};

TEST_F(SequenceTest, SoundsPlayAtOnceForEveryPassThenTheSequenceGoes) {
    auto s = std::make_unique<CSequence>();
    for (uint16_t id : {11, 12, 13}) addSound(*s, id);
    s->repeatCount = 2;
    // Nothing here has to be waited for, so both passes are finished when Play returns.
    Sequences::Play(std::move(s));
    EXPECT_EQ(g_heard, (std::vector<int>{11, 12, 13, 11, 12, 13}));
    EXPECT_EQ(Sequences::PlayingCount(), 0u);
}

TEST_F(SequenceTest, ASoundAfterAnEffectWaitsForTheEffectsEnd) {
    ASSERT_TRUE(Sequences::StartRecording());
    recordFixed(3);
    addSound(*Sequences::Recording(), 21);
    ASSERT_TRUE(effects().empty()) << "a recording makes no effect";
    Sequences::Play(recorded(2));
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        // The list is fetched anew in each pass: the third update ends the effect, the sound
        // plays, and the next pass makes a different effect at once.
        const std::vector<CEffectGump*> made = effects();
        ASSERT_EQ(made.size(), 1u);
        // A non-zero number ties the effect to the sequence that is waiting for it.
        EXPECT_NE(made[0]->sequence, 0u);
        EXPECT_EQ(g_heard.size(), size_t(pass));
        for (int i = 0; i < 3; ++i) made[0]->Update();
        EXPECT_EQ(g_heard.size(), size_t(pass + 1)) << "the sound follows the effect's end";
    }
    EXPECT_TRUE(effects().empty());
    EXPECT_EQ(Sequences::PlayingCount(), 0u);
}

TEST_F(SequenceTest, HuedLightningPlaysBackWithItsHueAndAnActionWaitsForItsEnd) {
    CMobile* m = mobile(0x100);
    ASSERT_TRUE(Sequences::StartRecording());
    CreateGraphicEffectEx(1, m, nullptr, 0, 0, 0, 0, 0, 0, 0, false, false, false, false, 77, 3);
    // The serial takes bytes 0 to 3, the action bytes 4 and 5, the frame count bytes 6 and 7; the
    // rest stays zero.
    uint8_t action[16] = {};
    ByteOrder::writeLE32(action, m->serial());
    ByteOrder::writeLE16(action + 4, 12);  // action
    ByteOrder::writeLE16(action + 6, 2);   // frames
    Sequences::Recording()->Add(CSequence::MOBILE_ACTION, action, sizeof action);
    addSound(*Sequences::Recording(), 31);
    // A hued command is stored as the plain type plus HUED, so playback can tell that a hue and
    // render mode follow.
    ASSERT_EQ(Sequences::Recording()->commands()[0].type, CSequence::LIGHTNING + CSequence::HUED);
    Sequences::Play(recorded(1));
    std::vector<CEffectGump*> made = effects();
    ASSERT_EQ(made.size(), 1u);
    EXPECT_TRUE(made[0]->lightning);
    EXPECT_EQ(made[0]->hue, 77u);
    EXPECT_EQ(made[0]->renderMode, 3u);
    // Closing the effect counts as its end, so the action is already running when Close returns.
    made[0]->Close();
    EXPECT_TRUE(AnimList::Contains(m));
    EXPECT_EQ(m->action, 12);
    EXPECT_EQ(m->actionPlaying, 1);
    EXPECT_TRUE(g_heard.empty()) << "the action has not ended";
    // The limit of 20 ticks makes an action that never ends fail the next check instead of hanging
    // the test.
    for (int t = 0; t < 20 && AnimList::Contains(m); ++t) AnimList::Tick();
    EXPECT_FALSE(AnimList::Contains(m));
    EXPECT_EQ(g_heard, std::vector<int>{31});
    EXPECT_EQ(m->sequence, 0u);
    EXPECT_EQ(Sequences::PlayingCount(), 0u);
}

TEST_F(SequenceTest, ACommandWhoseMobileWentIsSkipped) {
    CMobile* m = mobile(0x200);
    ASSERT_TRUE(Sequences::StartRecording());
    CreateGraphicEffect(3, m, nullptr, BURST, 0, 0, 0, 0, 10, 5, false, false, false, false);
    addSound(*Sequences::Recording(), 41);
    std::unique_ptr<CSequence> s = recorded(3);
    // The list is emptied before the delete so that TearDown does not delete the mobile a second
    // time.
    mobiles.clear();
    delete m;
    // A new mobile that could take the freed one's place is not the one the command names.
    mobile(0x201);
    Sequences::Play(std::move(s));
    EXPECT_TRUE(effects().empty());
    EXPECT_EQ(g_heard, (std::vector<int>{41, 41, 41})) << "each pass still counts";
    EXPECT_EQ(Sequences::PlayingCount(), 0u);
}

// 4,096 sounds played 255 times: a loop, not a call per command.
TEST_F(SequenceTest, ALongRunOfSoundsPlaysWithoutDeepRecursion) {
    auto s = std::make_unique<CSequence>();
    for (size_t i = 0; i < CSequence::MAX_COMMANDS; ++i) addSound(*s, 5);
    s->repeatCount = 255;
    // The observer appends 4,096 x 255 = 1,044,480 ids; reserving the room first avoids repeated
    // reallocation.
    g_heard.reserve(CSequence::MAX_COMMANDS * 255);
    Sequences::Play(std::move(s));
    EXPECT_EQ(g_heard.size(), CSequence::MAX_COMMANDS * 255);
    EXPECT_EQ(Sequences::PlayingCount(), 0u);
}

// Closing every effect ends the waiting ones; each still advances its sequence, and the next
// effect it makes is closed by the next close.
TEST_F(SequenceTest, CloseAllEffectsOverSequenceEffects) {
    for (int k = 0; k < 2; ++k) {
        ASSERT_TRUE(Sequences::StartRecording());
        recordFixed(0);
        recordFixed(0);
        addSound(*Sequences::Recording(), 50 + k);
        Sequences::Play(recorded(1));
    }
    // Two sequences wait on their first effect, so two of the four recorded effects exist.
    ASSERT_EQ(effects().size(), 2u);
    CGumpManager::CloseAllEffects();
    EXPECT_EQ(effects().size(), 2u) << "the second effect of each";
    EXPECT_TRUE(g_heard.empty());
    // This ends the second effects, and only now do both sequences reach their sounds and finish.
    CGumpManager::CloseAllEffects();
    EXPECT_TRUE(effects().empty());
    EXPECT_EQ(g_heard.size(), 2u);
    EXPECT_EQ(Sequences::PlayingCount(), 0u);
    CGumpManager::FreeRetired();
}

// Resetting the world drops the recording and the playing sequences without advancing them,
// stops the weather and closes every effect.
TEST_F(SequenceTest, AResetWorldDropsSequencesWeatherAndEffects) {
    WeatherManager::startup();
    ASSERT_TRUE(Sequences::StartRecording());
    recordFixed(0);
    addSound(*Sequences::Recording(), 60);
    Sequences::Play(recorded(1));
    // A second recording is left open on purpose, so the reset meets a playing sequence and an
    // unfinished recording together.
    ASSERT_TRUE(Sequences::StartRecording());
    WeatherManager::OnWeather(0, 10, 0);
    // The one effect belongs to the playing sequence; the weather just started adds none to this
    // list.
    ASSERT_EQ(effects().size(), 1u);
    CApp::ResetWorld();
    EXPECT_EQ(Sequences::Recording(), nullptr);
    EXPECT_EQ(Sequences::PlayingCount(), 0u);
    EXPECT_TRUE(effects().empty());
    // Had closing the effect advanced its sequence, sound 60 would be in the list.
    EXPECT_TRUE(g_heard.empty()) << "nothing advanced";
    EXPECT_EQ(WeatherManager::GetState().kind, WeatherManager::KIND_NONE);
    EXPECT_EQ(WeatherManager::ShowingCount(), 0);
    WeatherManager::shutdown();
}

}  // namespace
