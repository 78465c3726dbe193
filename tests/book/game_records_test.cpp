// The records of a book creation: their order in the temporary file, how
// they are counted into positions, the frequency order of equal
// frequencies, and a temporary file that cannot be used.

#include "book/game_records.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "book/little_endian.h"
#include "tests/book/book_workbench.h"

namespace kest {
namespace {

using testing::BookWorkbench;

std::string recordBytes(Key signature, std::uint32_t move) {
  unsigned char b[12];
  writeLittleEndian64(b, signature);
  writeLittleEndian32(b + 8, move);
  return std::string(reinterpret_cast<char*>(b), 12);
}

TEST(GameRecordsTest, FlushWritesEveryRecordInSignatureThenMoveOrder) {
  BookWorkbench w;
  GameRecordList list;
  const std::vector<std::pair<Key, std::uint32_t>> input = {{0x8000000000000001ull, 7}, {5, 9},
                                                            {0xFFFFFFFF00000000ull, 1}, {5, 3},
                                                            {0x00000001FFFFFFFFull, 2}, {5, 9}};
  for (const auto& [s, m] : input) ASSERT_TRUE(list.push_back(GameMoveRecord::of(s, m)));
  ASSERT_TRUE(flushGameRecords(list, w.out));
  EXPECT_EQ(w.takeOutput(), "\nsorting tmp data ... done \nsaving tmp file ... done\n");
  EXPECT_EQ(w.dir.read(TEMPORARY_FILE_NAME), recordBytes(5, 3) + recordBytes(5, 9) + recordBytes(5, 9) +
                                                 recordBytes(0x00000001FFFFFFFFull, 2) +
                                                 recordBytes(0x8000000000000001ull, 7) +
                                                 recordBytes(0xFFFFFFFF00000000ull, 1));
  EXPECT_EQ(list.size(), 6u);  // the list stays for the next flush

  OpeningPositions book;
  ASSERT_TRUE(readGameRecords(book, w.out));
  EXPECT_EQ(w.takeOutput(),
            "reading tmp file ... done\nemptying tmp file ... done\nsorting moves ... done\n");
  ASSERT_EQ(book.size(), 4u);
  ASSERT_EQ(book.moves(0).size(), 2u);
  EXPECT_EQ(book.moves(0)[0], (BookMove{9, 2, 0}));  // the more frequent first
  EXPECT_EQ(book.moves(0)[1], (BookMove{3, 1, 0}));
  EXPECT_EQ(book.signature(3), 0xFFFFFFFF00000000ull);
  EXPECT_TRUE(w.dir.exists(TEMPORARY_FILE_NAME));
  EXPECT_EQ(w.dir.read(TEMPORARY_FILE_NAME), "");  // emptied, not removed
}

TEST(GameRecordsTest, RecordsOutOfOrderAreReportedAndDropped) {
  BookWorkbench w;
  w.dir.write(TEMPORARY_FILE_NAME, recordBytes(10, 5) + recordBytes(10, 4) + recordBytes(10, 6) +
                                       recordBytes(3, 1) + recordBytes(11, 1) +
                                       std::string(5, 'x'));  // and a piece of a record
  OpeningPositions book;
  ASSERT_TRUE(readGameRecords(book, w.out));
  EXPECT_EQ(w.takeOutput(),
            "reading tmp file ... ERROR FOUND WHILE READING THE TMP FILE!!\n"
            "ERROR FOUND WHILE READING THE TMP FILE!!\n"
            "done\nemptying tmp file ... done\nsorting moves ... done\n");
  ASSERT_EQ(book.size(), 2u);
  EXPECT_EQ(book.moves(0).size(), 2u);  // 5 and 6
  EXPECT_EQ(book.signature(1), 11u);
}

// Equal frequencies keep the order the Shell sort with halving gaps gives
// them, which is not the order a stable sort would give.
TEST(GameRecordsTest, FrequencyOrderOfEqualFrequenciesIsTheShellSorts) {
  OpeningPositions book;
  book.addPosition(1);
  for (std::uint32_t m = 1; m <= 4; ++m) book.addMove({m, 1, 0});
  book.addMove({5, 2, 0});
  book.addPosition(2);
  for (int f : {3, 1, 2, 3, 2, 1, 3})
    book.addMove({static_cast<std::uint32_t>(10 + book.moves(1).size()), f, 0});
  sortMovesByFrequency(book);
  std::vector<std::uint32_t> first, second;
  for (const BookMove& m : book.moves(0)) first.push_back(m.move);
  for (const BookMove& m : book.moves(1)) second.push_back(m.move);
  EXPECT_EQ(first, (std::vector<std::uint32_t>{5, 2, 1, 4, 3}));
  EXPECT_EQ(second, (std::vector<std::uint32_t>{10, 13, 16, 14, 12, 11, 15}));
}

// A temporary file that is a directory, a link or a second name of another
// file is refused with the error line, and nothing it points to changes.
TEST(GameRecordsTest, TemporaryFileThatIsNoPlainFileIsRefused) {
  struct Case {
    const char* what;
    void (*make)(BookWorkbench&);
  };
  const Case cases[] = {
      {"directory", [](BookWorkbench&) { ASSERT_EQ(mkdir(TEMPORARY_FILE_NAME, 0755), 0); }},
      {"symbolic link",
       [](BookWorkbench& w) {
         w.dir.write("target", "keep me");
         ASSERT_EQ(symlink("target", TEMPORARY_FILE_NAME), 0);
       }},
      {"second name",
       [](BookWorkbench& w) {
         w.dir.write("target", "keep me");
         ASSERT_EQ(link("target", TEMPORARY_FILE_NAME), 0);
       }},
      {"fifo", [](BookWorkbench&) { ASSERT_EQ(mkfifo(TEMPORARY_FILE_NAME, 0600), 0); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    BookWorkbench w;
    c.make(w);
    GameRecordList list;
    list.push_back(GameMoveRecord::of(1, 2));
    EXPECT_FALSE(flushGameRecords(list, w.out));
    EXPECT_EQ(w.takeOutput(),
              "\nsorting tmp data ... done \nsaving tmp file ... Kest> error opening file: ~$kestx.tmp\n");
    OpeningPositions book;
    const bool read = readGameRecords(book, w.out);
    EXPECT_NE(w.takeOutput().find("Kest> error opening file: ~$kestx.tmp\n"), std::string::npos);
    if (w.dir.exists("target")) {
      EXPECT_EQ(w.dir.read("target"), "keep me");  // not emptied through its other name either
    } else {
      EXPECT_FALSE(read);
      EXPECT_TRUE(book.empty());
    }
  }
}

TEST(GameRecordsTest, RecordListGrowsAndEmpties) {
  GameRecordList list;
  for (std::uint32_t i = 0; i < 100000; ++i) ASSERT_TRUE(list.push_back(GameMoveRecord::of(100000 - i, i)));
  list.sort();
  EXPECT_EQ(list[0].signature(), 1u);
  EXPECT_EQ(list[99999].signature(), 100000u);
  list.clear();
  EXPECT_TRUE(list.empty());
}

}  // namespace
}  // namespace kest
