// Reading a PGN file on several threads: the games, records and reports in
// the order and with the content of one reader from the start, however
// the file is cut - also where a cut falls inside a comment, after a move
// that matches nothing, or in a file that never ends its comment - and
// where the file is cut.

#include "book/parallel_pgn_reading.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "core/file_handle.h"
#include "tests/book/book_workbench.h"
#include "tests/book/random_games.h"

namespace kest {
namespace {

using testing::BookWorkbench;
using testing::fixturePath;

// What a reading gave: a point and the offset for every game, the reports,
// and every record in the order it came.
class Transcript : public PgnRecorder {
 public:
  void gameBegins(std::int64_t offset) override { out_ << "." << offset; }
  void record(Key signature, std::uint32_t move) override { records.emplace_back(signature, move); }
  std::ostream& report() override { return out_; }
  bool stopped() const override { return false; }

  std::string text() const { return out_.str(); }
  std::vector<std::pair<Key, std::uint32_t>> records;

 private:
  std::ostringstream out_;
};

std::string fileText(const std::string& path) {
  BookWorkbench w;
  FileHandle f(std::fopen(path.c_str(), "rb"));
  std::string s;
  for (int c; f && (c = std::fgetc(f.get())) != EOF;) s.push_back(static_cast<char>(c));
  return s;
}

class ParallelReadingTest : public ::testing::Test {
 protected:
  // The reading of `text` on one thread with the reader itself.
  Transcript alone(const std::string& text) {
    w.dir.write("games.pgn", text);
    FileHandle f(std::fopen(w.dir.file("games.pgn").c_str(), "rb"));
    Transcript t;
    readPgnGames(w.context, f.get(), PgnReading{}, &t);
    return t;
  }
  Transcript inOrder(const std::string& text, unsigned threads, std::int64_t partBytes,
                     std::size_t bytesAhead = 1 << 20) {
    w.dir.write("games.pgn", text);
    const int fd = ::open(w.dir.file("games.pgn").c_str(), O_RDONLY);
    Transcript t;
    EXPECT_TRUE(recordPgnInOrder(fd, static_cast<std::int64_t>(text.size()), w.keys, BoardOrientation{},
                                 PgnReading{}, t, PgnReadingPlan{threads, bytesAhead, partBytes}, [] {}));
    ::close(fd);
    return t;
  }

  BookWorkbench w;
};

TEST_F(ParallelReadingTest, EveryCutGivesTheReadingOfOneReader) {
  const std::string engine = fileText(fixturePath("engine-games-sample.pgn"));
  const std::string referee = fileText(fixturePath("referee-games-sample.pgn"));
  const std::string fakeTag = "[Event \"in a comment\"]\n";
  const std::pair<const char*, std::string> files[] = {
      {"real games", engine + referee},
      {"random games", testing::randomGamesPgn(150, 4)},
      {"tag lines inside comments", "[Result \"1-0\"]\n\n1. e4 {a comment\n\n" + fakeTag +
                                        "over lines} e5 2. Nf3 (2. Nc3\n\n" + fakeTag + ") Nc6 1-0\n\n" +
                                        engine},
      {"a move that matches nothing before a comment with a tag",
       "[Result \"1-0\"]\n\n1. e4! {see\n\n" + fakeTag + "} e5 1-0\n\n" + referee + "1. d4 d5?? {\n\n" +
           fakeTag + "}\n\n" + engine},
      {"a comment that never ends", engine.substr(0, 20000) + "{ " + referee},
      {"results, asterisks and glyphs", fileText(fixturePath("results.pgn")) + engine},
      {"line ends of carriage return and line feed", fileText(fixturePath("crlf.pgn")) + engine},
      {"no tags at all", "1. e4 e5 2. Nf3 Nc6\n\n1. d4 d5\n\n[junk\n\n[x]\n1. c4\n"},
      {"empty", ""},
  };
  for (const auto& [what, text] : files) {
    const Transcript one = alone(text);
    for (unsigned threads : {2u, 3u, 8u})
      for (std::int64_t part : {std::int64_t{37}, std::int64_t{500}, std::int64_t{4096}, std::int64_t{0}}) {
        SCOPED_TRACE(::testing::Message() << what << ", " << threads << " threads, parts of " << part);
        const Transcript many = inOrder(text, threads, part);
        ASSERT_EQ(many.text(), one.text());
        ASSERT_EQ(many.records, one.records);
      }
  }
}

// With little room to read ahead, the threads wait for the calling thread
// and the result stays the same.
TEST_F(ParallelReadingTest, LittleRoomAheadChangesNothing) {
  const std::string text = testing::randomGamesPgn(200, 8);
  const Transcript one = alone(text);
  for (std::size_t ahead : {std::size_t{1}, std::size_t{20000}}) {
    const Transcript many = inOrder(text, 4, 3000, ahead);
    EXPECT_EQ(many.text(), one.text());
    EXPECT_EQ(many.records, one.records);
  }
}

// Cuts fall on lines that start with "[" after a line that does not.
TEST_F(ParallelReadingTest, CutsFallOnTheFirstTagOfAGame) {
  const std::string text =
      "[Event \"a\"]\n[Result \"1-0\"]\n\n1. e4 1-0\n\n[Event \"b\"]\n[Site \"x\"]\n\n1. d4 *\n[Event "
      "\"c\"]\n";
  w.dir.write("cuts.pgn", text);
  const int fd = ::open(w.dir.file("cuts.pgn").c_str(), O_RDONLY);
  const std::int64_t size = static_cast<std::int64_t>(text.size());
  const std::int64_t b = static_cast<std::int64_t>(text.find("[Event \"b\""));
  const std::int64_t c = static_cast<std::int64_t>(text.find("[Event \"c\""));
  EXPECT_EQ(likelyGameStart(fd, 0, size), 0);
  EXPECT_EQ(likelyGameStart(fd, 1, size), b);      // "[Result" follows a tag line
  EXPECT_EQ(likelyGameStart(fd, b, size), c);      // not at `from` itself: its line is not known
  EXPECT_EQ(likelyGameStart(fd, b - 2, size), b);  // from the end of the moves on
  EXPECT_EQ(likelyGameStart(fd, c + 1, size), size);
  ::close(fd);
}

}  // namespace
}  // namespace kest
