// Readers and writers whose source or sink fails part-way: the decoding fails cleanly (never
// succeeds with a short or altered result), nothing is invented, and an encoder notices a sink
// that stopped taking bytes.

#include <gtest/gtest.h>

#include "player/database/archive.h"
#include "player/database/database_file.h"
#include "player/database/import_text_readers.h"
#include "player/database/index_file.h"
#include "tests/database/failing_io.h"

namespace kv::db {
namespace {

using testing::FailingSink;
using testing::FailingSource;

CDisqueObject& SampleDisc(CDisqueObject& d) {
  d.CddbId = 0x1234;
  d.InternalId = 0x5678;
  d.Title = "Title";
  d.Artist = std::string(300, 'a');  // a long text (3-byte length form)
  d.CddbServer = "server";
  d.Tracks.resize(4);
  for (std::size_t i = 0; i < d.Tracks.size(); ++i) d.Tracks[i].Title = "track " + std::to_string(i);
  d.PlayList = {3, 1, 2};
  return d;
}

// How many windows of `window` bytes `bytes` takes.
int WindowsOf(std::size_t size, std::size_t window) { return static_cast<int>((size + window - 1) / window); }

TEST(FailingSource, ARecordDecodesOnlyWhenEveryByteArrives) {
  CDisqueObject original;
  const std::string bytes = EncodeDiscRecord(SampleDisc(original));
  for (const std::size_t window : {1u, 7u, 64u, 4096u}) {
    const int needed = WindowsOf(bytes.size(), window);
    for (int windows = 0; windows <= needed; ++windows) {
      SCOPED_TRACE(::testing::Message() << "window " << window << ", fails after " << windows);
      FailingSource source(bytes, window, windows);
      ArchiveReader ar(source);
      CDisqueObject disc;
      const bool ok = disc.Load(ar);
      EXPECT_EQ(ok, windows >= needed);
      if (ok) {
        EXPECT_EQ(EncodeDiscRecord(disc), bytes);
      } else {
        EXPECT_STREQ(ar.FailureReason(), "record ends early");
      }
    }
  }
}

TEST(FailingSource, AnIndexThatCannotBeReadWholeIsNotTaken) {
  DiscIndex index;
  for (int i = 1; i <= 30; ++i)
    index.Append({i, i * 3, 256 + i * 100, i % 5, i * 60, "title " + std::to_string(i), "artist", "rock"});
  const std::string bytes = EncodeIndex(index);
  for (const std::size_t window : {5u, 128u}) {
    const int needed = WindowsOf(bytes.size(), window);
    for (int windows = 0; windows <= needed; ++windows) {
      SCOPED_TRACE(::testing::Message() << "window " << window << ", fails after " << windows);
      FailingSource source(bytes, window, windows);
      DiscIndex read;
      const bool ok = DecodeIndex(source, read);
      EXPECT_EQ(ok, windows >= needed);
      // What was read before the failure is the start of the index, entry for entry.
      ASSERT_LE(read.Count(), index.Count());
      for (std::size_t i = 0; i < read.Count(); ++i) {
        EXPECT_EQ(read.ViewAt(i).Title, index.ViewAt(i).Title);
        EXPECT_EQ(read.ViewAt(i).RecordPos, index.ViewAt(i).RecordPos);
      }
      if (ok) {
        EXPECT_EQ(EncodeIndex(read), bytes);
      }
    }
  }
}

TEST(FailingSource, TextReadersHandOverNothingBeyondWhatTheyRead) {
  struct Case {
    const char* what;
    std::string text;
    bool (*read)(ByteSource&, const DiscHandler&, const StopCheck&, TextImportSkips*);
  } cases[] = {
      {"CDPLAYER.INI",
       "[1A]\nartist=One\ntitle=First\nnumtracks=2\n0=a\n1=b\n[2B]\nartist=Two\ntitle=Second\nnumtracks=1\n0=c\n",
       &ReadIniDiscs},
      {".dpc",
       "<0000002A>\n[Album]\nIN=10\nAR=One\nTL=First\n[Tracks]\nCT=2\nTT[1]=a\nTT[2]=b\n"
       "<0000002B>\n[Album]\nIN=11\nAR=Two\nTL=Second\n[Tracks]\nCT=1\nTT[1]=c\n",
       &ReadDpcDiscs},
  };
  for (const Case& c : cases) {
    std::vector<std::string> whole;
    MemorySource all(c.text);
    c.read(all, [&](CDisqueObject& d) {
      whole.push_back(d.Artist + "/" + d.Title + "/" + std::to_string(d.TrackCount()));
      return true;
    }, {}, nullptr);
    ASSERT_EQ(whole.size(), 2u) << c.what;
    for (int windows = 0; windows <= WindowsOf(c.text.size(), 9); ++windows) {
      SCOPED_TRACE(::testing::Message() << c.what << ", fails after " << windows);
      FailingSource source(c.text, 9, windows);
      std::vector<std::string> got;
      c.read(source, [&](CDisqueObject& d) {
        got.push_back(d.Artist + "/" + d.Title + "/" + std::to_string(d.TrackCount()));
        return true;
      }, {}, nullptr);
      // A disc cut by the failure may come out short (the merge checks the source's read error
      // for that), but never one that is not in the file, and never out of order.
      ASSERT_LE(got.size(), whole.size());
      for (std::size_t i = 0; i + 1 < got.size(); ++i) EXPECT_EQ(got[i], whole[i]);
      if (!source.Failed()) {
        EXPECT_EQ(got, whole);
      }
    }
  }
}

TEST(FailingSink, AnEncoderNoticesTheFirstRefusedWrite) {
  CDisqueObject disc;
  SampleDisc(disc);
  common::StringSink all;
  {
    ArchiveWriter ar(all);
    disc.Store(ar);
    ASSERT_TRUE(ar.Ok());
  }
  // Count the writes the encoder makes, then refuse each one in turn.
  int writes = 0;
  for (;; ++writes) {
    common::StringSink target;
    FailingSink sink(target, writes);
    ArchiveWriter ar(sink);
    disc.Store(ar);
    if (ar.Ok()) break;
    EXPECT_STREQ(ar.FailureReason(), "write failed");
    EXPECT_EQ(sink.Error(), ENOSPC);
    EXPECT_EQ(target.bytes, all.bytes.substr(0, target.bytes.size())) << "what got through is the start";
    EXPECT_LT(target.bytes.size(), all.bytes.size());
  }
  EXPECT_GT(writes, 10);
}

}  // namespace
}  // namespace kv::db
