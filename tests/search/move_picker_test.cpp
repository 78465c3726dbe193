// The picker hands moves out in the order of a stable sort by group, then
// by descending score, whether it picks them one by one or sorts the rest.

#include "search/move_picker.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

namespace kest {
namespace {

TEST(MovePicker, HandsOutTheOrderOfAStableSortByGroupThenScore) {
  std::mt19937 random(7);
  for (int round = 0; round < 500; ++round) {
    const int n = static_cast<int>(random() % 60);
    MoveList moves;
    std::vector<MoveKey> keys;
    for (int i = 0; i < n; ++i) {
      moves.push_back(Move(static_cast<std::uint32_t>(i + 1)));
      // Few distinct keys, so that ties are common.
      keys.push_back({static_cast<std::int32_t>(random() % 5), static_cast<std::int64_t>(random() % 4) - 2});
    }
    std::vector<int> expected(n);
    for (int i = 0; i < n; ++i) expected[i] = i;
    std::stable_sort(expected.begin(), expected.end(), [&](int a, int b) {
      return keys[a].group < keys[b].group ||
             (keys[a].group == keys[b].group && keys[a].score > keys[b].score);
    });
    MovePicker picker;
    picker.start(moves, [&](Move m) { return keys[m.uInt - 1]; });
    std::vector<int> got;
    for (Move m; picker.next(m);) got.push_back(static_cast<int>(m.uInt) - 1);
    ASSERT_EQ(got, expected) << "round " << round;
  }
}

TEST(MovePicker, ListsAlreadyInOrderComeAsTheyAre) {
  const MoveList moves{Move(3), Move(1), Move(2)};
  MovePicker picker;
  picker.startInOrder(moves);
  MoveList got;
  for (Move m; picker.next(m);) got.push_back(m);
  EXPECT_EQ(got, moves);
  picker.startInOrder(MoveList{});
  Move m;
  EXPECT_FALSE(picker.next(m));
}

}  // namespace
}  // namespace kest
