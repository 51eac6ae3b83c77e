// Rain and snow: the start of each kind, convergence to the wanted count, the 70 limit, the
// filter, the stop, the fade, particles that leave the game area, storms near the player, and
// particles deleted by other code.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "app/config.h"
#include "audio/SoundManager.h"
#include "gumps/Effects.h"
#include "gumps/WeatherManager.h"
#include "support/GumpArtWriter.h"
#include "support/GumpFixture.h"
#include "world/GraphicManager.h"
#include "world/objects.h"

namespace {

using namespace WeatherManager;

std::vector<int> g_heard;

class WeatherTest : public ::testing::Test {
protected:
    void SetUp() override { start(true); }
    void start(bool snowArt) {
        kvtest::DataSetWriter data;
        kvtest::GumpPicture flake(5, 4);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 5; ++x) flake.at(x, y) = uint16_t(0x0C00 + 0x21 * (y * 5 + x) + 1);
        kvtest::AddGumpArt(data.pair("gumpidx.mul"), 6000, flake);
        if (snowArt) kvtest::AddGumpArt(data.pair("gumpidx.mul"), 6001, kvtest::GumpPicture(3, 3, 0x7FFF));
        world = kvtest::GumpWorld::over(data);
        WeatherManager::startup();
        g_heard.clear();
        SoundManager::SetPlayObserver([](int id, int, int) { g_heard.push_back(id); });
    }
    void TearDown() override { stop(); }
    void stop() {
        SoundManager::SetPlayObserver(nullptr);
        WeatherManager::shutdown();
        CGumpManager::CloseAllEffects();
        Config.filterWeather = false;
        world.reset();
    }
    static std::vector<CEffectGump*> effects() {
        std::vector<CEffectGump*> out;
        for (CGump* g = CGumpManager::Front(); g; g = g->next)
            if (g->IsEffectGump() && g->IsOpen()) out.push_back(static_cast<CEffectGump*>(g));
        return out;
    }
    static WeatherParticleGump* first() {
        for (int i = 0; i < MAX_PARTICLES; ++i)
            if (WeatherParticleGump* p = Particle(i)) return p;
        return nullptr;
    }
    std::unique_ptr<kvtest::GumpWorld> world;
};

TEST_F(WeatherTest, EachKindStartsAsItShould) {
    struct Case {
        const char* what;
        int kind, count;
        uint8_t state;
        int showing;
        std::vector<int> sounds;
    } cases[] = {
        {"rain starts with 23", 0, 5, KIND_RAIN, 23, {}},
        {"a fierce storm", 1, 30, KIND_RAIN, 30, {40}},
        {"snow", 2, 12, KIND_SNOW, 12, {22}},
        {"a count above 70 is 70", 2, 200, KIND_SNOW, 70, {22}},
        {"a storm brewing only thunders", 3, 30, KIND_NONE, 0, {40}},
        {"the season", 254, 3, KIND_NONE, 0, {}},
        {"an unknown kind", 7, 10, KIND_NONE, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Stop();
        g_heard.clear();
        OnWeather(c.kind, c.count, -5);
        EXPECT_EQ(GetState().kind, c.state);
        EXPECT_EQ(ShowingCount(), c.showing);
        EXPECT_EQ(GetState().made, c.showing);
        EXPECT_EQ(g_heard, c.sounds);
        EXPECT_TRUE(effects().empty());
        if (c.kind != 254 && c.kind < 4) {
            EXPECT_EQ(GetState().wantedCount, c.count > 70 ? 70 : c.count);
        }
        if (WeatherParticleGump* p = first()) {
            EXPECT_TRUE(p->IsViewportRelative());
            EXPECT_FALSE(p->IsClosable());
            EXPECT_EQ(p->frame(0)->pixels[1], c.state == KIND_SNOW ? 0x7FFF : 0x001E);
        }
    }
    EXPECT_EQ(GetState().season, 3);
    EXPECT_EQ(GetState().temperature, -5);
}

TEST_F(WeatherTest, RainConvergesToItsCountOneAnUpdate) {
    OnWeather(0, 5, 0);
    for (int n = 23; n > 5; --n) {
        ASSERT_EQ(ShowingCount(), n);
        Update();
    }
    for (int i = 0; i < 5; ++i) {
        Update();
        EXPECT_EQ(ShowingCount(), 5);
    }
    // A lower count than the current 23 deletes the difference at once (here every particle);
    // the updates then make the new count one by one.
    OnWeather(0, 9, 0);
    EXPECT_EQ(ShowingCount(), 0);
    for (int n = 1; n <= 9; ++n) {
        Update();
        EXPECT_EQ(ShowingCount(), n);
    }
    Update();
    EXPECT_EQ(ShowingCount(), 9);
}

TEST_F(WeatherTest, TheFilterBlocksEveryPacketAndStopClearsAtOnce) {
    Config.filterWeather = true;
    for (int kind : {0, 1, 2, 3, 254, 255}) OnWeather(kind, 30, 10);
    EXPECT_EQ(GetState().kind, KIND_NONE);
    EXPECT_EQ(GetState().season, 0);
    EXPECT_EQ(ShowingCount(), 0);
    EXPECT_TRUE(g_heard.empty());
    Config.filterWeather = false;
    OnWeather(0, 40, 0);
    ASSERT_EQ(ShowingCount(), 23);
    OnWeather(255, 0, 0);
    EXPECT_EQ(ShowingCount(), 0);
    EXPECT_EQ(GetState().kind, KIND_NONE);
}

TEST_F(WeatherTest, TwelveFadesEndTheRain) {
    OnWeather(0, 23, 0);
    const int fades = 12, length = 361;
    for (int i = 0; i < (fades - 1) * length; ++i) Update();
    EXPECT_EQ(GetState().kind, KIND_RAIN) << "eleven fades leave it raining";
    EXPECT_EQ(GetState().currentCount, 1);
    for (int i = 0; i < length; ++i) Update();
    EXPECT_EQ(GetState().kind, KIND_NONE);
    Update();
    EXPECT_EQ(ShowingCount(), 0);
}

// A particle that leaves by any side, or whose life ran out, starts again at a random place
// inside with fresh life; a snow flake then shows the top-left 3 x 3 pixels of art 6000.
TEST_F(WeatherTest, AParticleLeavingByAnySideReturns) {
    const int w = GraphicManager::getGameplayWindowPixelWidth(), h = GraphicManager::getGameplayWindowPixelHeight();
    struct Case {
        const char* what;
        int x, y, stepX, stepY, life;
    } sides[] = {
        {"left", 5, 100, 16, 0, 9}, {"top", 100, 5, 0, -16, 9}, {"right", w - 5, 100, -16, 0, 9},
        {"bottom", 100, h - 5, 0, 16, 9}, {"life", 100, 100, 0, 0, 1},
    };
    // A fierce storm of count 1 rains with one particle.
    for (int kind : {1, 2}) {
        for (const Case& c : sides) {
            SCOPED_TRACE(c.what);
            Stop();
            OnWeather(kind, 1, 0);
            ASSERT_EQ(ShowingCount(), 1);
            WeatherParticleGump* p = first();
            ASSERT_NE(p, nullptr);
            p->x = c.x;
            p->y = c.y;
            p->stepX = c.stepX;
            p->stepY = c.stepY;
            p->updatesLeft = c.life;
            Update();
            EXPECT_GE(p->x, 0);
            EXPECT_LT(p->x, w);
            EXPECT_GE(p->y, 0);
            EXPECT_LT(p->y, h);
            if (kind == 1) {
                EXPECT_GE(p->updatesLeft, 10);
                EXPECT_LT(p->updatesLeft, 20);
                EXPECT_EQ(p->frame(0)->pixels[0], 0x01A5);
            } else {
                EXPECT_GE(p->updatesLeft, 40);
                EXPECT_LT(p->updatesLeft, 80);
                for (int y = 0; y < 3; ++y)
                    for (int x = 0; x < 3; ++x)
                        EXPECT_EQ(p->frame(0)->pixels[size_t(y * 3 + x)], 0x0C00 + 0x21 * (y * 5 + x) + 1);
            }
        }
    }
}

// While it rains, kind 3 strikes lightning by the player: a cell within 15 of its x, at z + 4.
TEST_F(WeatherTest, AStormStrikesNearThePlayer) {
    CPlayerMobile* player = kvtest::ObjectWorld::AddPlayer();
    player->PlaceInWorld(PackXY(1200, 800), 10);
    OnWeather(0, 10, 0);
    g_heard.clear();
    for (int i = 0; i < 20; ++i) OnWeather(3, 10, 0);
    EXPECT_EQ(g_heard, std::vector<int>(20, 41));
    const std::vector<CEffectGump*> bolts = effects();
    ASSERT_EQ(bolts.size(), 20u);
    for (CEffectGump* b : bolts) {
        EXPECT_TRUE(b->lightning);
        EXPECT_GE(b->targetX, 1200 - 15);
        EXPECT_LT(b->targetX, 1200 + 15);
        EXPECT_EQ(b->targetY, 800);
        EXPECT_EQ(b->targetZ, 14);
    }
}

// A particle that other code deleted leaves the table and the count made, so that the next
// updates make it again.
TEST_F(WeatherTest, AParticleDeletedElsewhereIsMadeAgain) {
    OnWeather(2, 10, 0);
    ASSERT_EQ(ShowingCount(), 10);
    first()->Close();
    first()->Close();
    Update();
    EXPECT_EQ(GetState().made, 8) << "both dropped from the count";
    Update();
    Update();
    EXPECT_EQ(GetState().made, 10);
    EXPECT_EQ(ShowingCount(), 10);
    // Fewer asked: the lowest slots go.
    OnWeather(2, 4, 0);
    EXPECT_EQ(ShowingCount(), 4);
    EXPECT_EQ(GetState().made, 4);
}

TEST_F(WeatherTest, NoSnowWithoutItsArt) {
    stop();
    start(false);
    OnWeather(2, 10, 0);
    EXPECT_EQ(ShowingCount(), 0);
    Update();
    EXPECT_EQ(ShowingCount(), 0);
}

}  // namespace
