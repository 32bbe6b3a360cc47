// The game as a second program beside the editor: started by an editor test on the per-user folder
// the test names in VELMORIN_SHARED_DATA_HOME, it makes its first player, turns the system cursor on
// in the options, begins a new game and is closed by its window, which saves. Not a test of its own:
// its exit status tells the editor test.

#include "frontend/MenuScreen.h"
#include "support/MenuGame.h"
#include "world/TerrainEntity.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace
{

class GameBesideTheEditor : public QLMTest::CMenuGameTest
{
protected:
    void SetUp() override
    {
        const char* shared = std::getenv("VELMORIN_SHARED_DATA_HOME");
        ASSERT_NE(shared, nullptr) << "run only by the editor's test";
        ::setenv("XDG_DATA_HOME", shared, 1);
        Boot(VELMORIN_GAME_DIR);
    }
};

TEST_F(GameBesideTheEditor, MakesItsPlayerChangesASettingBeginsAGameAndIsClosed)
{
    ClickButtonOnTop("Options");
    ClickButtonOnTop("sys_cursor");
    ClickButtonOnTop("OK");
    ASSERT_TRUE(StepUntil([this] { return IsMenuShown() && TopIs<QLMFramework::CMenuScreen>(); }, 3.0f));
    StartNewGame();
    ASSERT_TRUE(StepUntil([this] { return World() && World()->GetWorldAlpha() == 1.0f; }, 5.0f));
    m_Session.Advance(1.0f);
    m_Session.Core().RequestClose();
    EXPECT_TRUE(m_Session.Step(2));
}

} // namespace
