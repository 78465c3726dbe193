// The line the engine expects after its move: it names its next move only
// in the position it goes on from, and follows the game only as long as
// the moves played are the ones it expects.

#include <gtest/gtest.h>

#include "frontend/front_end_state.h"

namespace kest {
namespace {

TEST(ExpectedLineTest, FollowsTheMovesItExpectsAndForgetsTheRest) {
  const Move reply{0x1234}, answer{0x5678}, other{0x9abc};
  ExpectedLine line{100, {reply, answer}};
  EXPECT_EQ(line.next(100), reply);
  EXPECT_TRUE(line.next(101).isNull());  // another position
  // The opponent plays the reply: the engine's answer is expected next.
  line.played(100, reply, 200);
  EXPECT_EQ(line.next(200), answer);
  EXPECT_TRUE(line.next(100).isNull());
  // Another move than the one expected: nothing is expected any more.
  line.played(200, other, 300);
  EXPECT_TRUE(line.next(300).isNull());
  EXPECT_TRUE(line.next(200).isNull());
  // A move played in another position than the line's leaves it nothing.
  ExpectedLine elsewhere{100, {reply}};
  elsewhere.played(150, reply, 200);
  EXPECT_TRUE(elsewhere.next(200).isNull());
}

}  // namespace
}  // namespace kest
