// The container reader on well-formed and broken archives.
#include "graphics/PakArchive.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "ArchiveTest.h"
#include "PakWriter.h"

namespace {

// Writes small archives with PakWriter into the fixture's folder, opens them by relative name
// through PakArchive and checks what comes back, also from files that are cut short or hold false
// numbers. The expected offsets rest on a 16-byte header, a table of 4 bytes per slot, then
// entries whose 36-byte header stands before their data. Open accepts the file, Locate or
// FindByName fills a PakEntry, and ReadEntryData or ReadEntryBytes uses that entry to fetch bytes.
// These calls return 1 for success and 0 for refusal.
std::vector<u8> Bytes(std::initializer_list<int> values) {
  std::vector<u8> out;
  for (int v : values) out.push_back(static_cast<u8>(v));
  return out;
}

class PakArchiveTest : public GameFolderTest {};

TEST_F(PakArchiveTest, ReadsHeaderAndEntriesLaidOutInAnyOrder) {
  PakWriter writer(4, 0);
  writer.SetReserved(0xDEADBEEF);
  PakWriterEntry first;
  first.data = Bytes({1, 2, 3});
  for (int i = 0; i < 32; ++i) first.headerBytes[i] = static_cast<u8>(0xA0 + i);
  writer.Add(first);
  writer.AddEmpty();
  writer.Add(Bytes({9, 8, 7, 6, 5}));
  // Storing the entries back to front makes table order and file order differ, so a reader that
  // took neighbouring slots for neighbouring data would miss the offsets below.
  writer.SetReverseLayout(true);
  ASSERT_TRUE(writer.WriteFile(Host("a.pak")));

  PakArchive archive;
  ASSERT_EQ(archive.Open("a.pak"), 1);
  EXPECT_EQ(archive.Header().kind, 4u);
  EXPECT_EQ(archive.Header().magic, 0u);
  EXPECT_EQ(archive.Header().count, 3u);
  EXPECT_EQ(archive.Header().reserved, 0xDEADBEEFu);
  // The empty slot still takes its 4 bytes in the table, though nothing is stored for it after the
  // table.
  EXPECT_EQ(archive.TableEnd(), 16u + 12u);

  // Reverse layout: entry 2 comes first after the table, then entry 0.
  PakEntry entry;
  ASSERT_EQ(archive.Locate(2, &entry), 1);
  EXPECT_EQ(entry.offset, 28u);
  EXPECT_EQ(entry.dataOffset, 28u + 36u);
  EXPECT_EQ(entry.dataSize, 5u);
  std::vector<u8> data;
  ASSERT_EQ(archive.ReadEntryData(entry, &data), 1);
  EXPECT_EQ(data, Bytes({9, 8, 7, 6, 5}));

  ASSERT_EQ(archive.Locate(0, &entry), 1);
  EXPECT_EQ(entry.offset, 28u + 36u + 5u);
  EXPECT_EQ(entry.header[0], 0xA0);
  EXPECT_EQ(entry.header[31], 0xA0 + 31);
  // Entry 0 is last in the file, so exactly its three data bytes remain after its header.
  EXPECT_EQ(entry.available, 3u);
  ASSERT_EQ(archive.ReadEntryData(entry, &data), 1);
  EXPECT_EQ(data, Bytes({1, 2, 3}));

  u32 word = 0;
  // SlotOffset hands back the raw table word and so succeeds on an empty slot, where Locate
  // returns 0.
  ASSERT_EQ(archive.SlotOffset(1, &word), 1);
  EXPECT_EQ(word, kPakEmptySlot);
}

// Slots that cannot be read are missing, never read from.
TEST_F(PakArchiveTest, MissingEntries) {
  PakWriter writer(1, 0);
  writer.Add(Bytes({1, 2, 3, 4}));  // 0: fine, 40 bytes after the table
  writer.AddEmpty();                // 1
  // Raw slots count from the end of the table. Six slots end it at 40 and entry 0 brings the file
  // to 80 bytes, so slot 4 starts at 44 and its header ends at 80, while the header of slot 3
  // would end at 81.
  writer.AddRawSlot(0x7FFFFFF0);    // 2: far past the end
  writer.AddRawSlot(5);             // 3: its header would end one byte past the end
  writer.AddRawSlot(4);             // 4: its header ends exactly at the end of the file
  // Added to the table end in 32 bits, this would wrap to 38, and a header there would end at 74,
  // inside the file. The bound must be checked without that wrap.
  writer.AddRawSlot(0xFFFFFFFE);    // 5: largest offset that is not the empty mark
  ASSERT_TRUE(writer.WriteFile(Host("m.pak")));

  PakArchive archive;
  ASSERT_EQ(archive.Open("m.pak"), 1);
  struct Case {
    u32 index;
    int found;
  } cases[] = {{0, 1}, {1, 0}, {2, 0}, {3, 0}, {4, 1}, {5, 0}, {6, 0}, {0xFFFFFFFF, 0}};
  // Index 6 equals the slot count, the first index outside the table; 0xFFFFFFFF would overflow 32
  // bits once multiplied by the slot size.
  for (const Case& c : cases) {
    PakEntry entry;
    EXPECT_EQ(archive.Locate(c.index, &entry), c.found) << "slot " << c.index;
  }
  PakEntry atEnd;
  ASSERT_EQ(archive.Locate(4, &atEnd), 1);
  EXPECT_EQ(atEnd.available, 0u);
}

TEST_F(PakArchiveTest, StoredDataSizeIsBoundedByTheFile) {
  struct Case {
    u32 sizeField;
    int read;
  } cases[] = {{0, 1}, {5, 1}, {6, 0}, {0x7FFFFFFF, 0}, {0xFFFFFFFF, 0}};
  for (const Case& c : cases) {
    PakWriter writer(1, 0);
    PakWriterEntry e;
    e.data = Bytes({1, 2, 3, 4, 5});
    e.sizeField = c.sizeField;
    writer.Add(e);
    ASSERT_TRUE(writer.WriteFile(Host("s.pak")));
    PakArchive archive;
    ASSERT_EQ(archive.Open("s.pak"), 1);
    PakEntry entry;
    // Locate succeeds whatever size is stored, since the header itself is whole; DataSizeFits and
    // ReadEntryData judge the size.
    ASSERT_EQ(archive.Locate(0, &entry), 1);
    // The old content shows that a refused read leaves the vector empty instead of stale.
    std::vector<u8> data = {42};
    EXPECT_EQ(archive.ReadEntryData(entry, &data), c.read) << c.sizeField;
    EXPECT_EQ(data.size(), c.read ? c.sizeField : 0u);
    EXPECT_EQ(entry.DataSizeFits(), c.read == 1);
  }
}

TEST_F(PakArchiveTest, BoundedReadsInsideAnEntry) {
  PakWriter writer(2, 0);
  writer.Add(Bytes({10, 11, 12, 13}));
  ASSERT_TRUE(writer.WriteFile(Host("r.pak")));
  PakArchive archive;
  ASSERT_EQ(archive.Open("r.pak"), 1);
  PakEntry entry;
  ASSERT_EQ(archive.Locate(0, &entry), 1);
  u8 buf[8] = {};
  EXPECT_EQ(archive.ReadEntryBytes(entry, 1, buf, 3), 1);
  EXPECT_EQ(buf[0], 11);
  EXPECT_EQ(buf[2], 13);
  // Reading nothing at the very end of the 4 bytes is allowed; starting at 5 is refused even for
  // zero bytes.
  EXPECT_EQ(archive.ReadEntryBytes(entry, 4, buf, 0), 1);
  EXPECT_EQ(archive.ReadEntryBytes(entry, 2, buf, 3), 0);
  EXPECT_EQ(archive.ReadEntryBytes(entry, 5, buf, 0), 0);
  // Offset plus size wraps to 0 here, and to 2 in the ReadAt call below, so a plain sum compared
  // with the limit would let both through.
  EXPECT_EQ(archive.ReadEntryBytes(entry, ~u64{0}, buf, 1), 0);
  EXPECT_EQ(archive.ReadAt(~u64{0} - 1, buf, 4), 0);
  EXPECT_EQ(archive.ReadAt(archive.FileSize() - 1, buf, 1), 1);
}

// Files too short for their header or offset table do not open.
TEST_F(PakArchiveTest, BrokenContainersDoNotOpen) {
  PakWriter three(1, 0);
  three.Add(Bytes({1}));
  three.Add(Bytes({2}));
  three.Add(Bytes({3}));
  // Header and table take 28 bytes. Open asks for no more than those, so the 28-byte prefix opens
  // although none of its entries exist.
  const std::vector<u8> whole = three.Build();

  struct Case {
    const char* what;
    std::vector<u8> bytes;
    int opens;
  } cases[] = {
      {"empty file", {}, 0},
      {"15 bytes", std::vector<u8>(whole.begin(), whole.begin() + 15), 0},
      {"header only", std::vector<u8>(whole.begin(), whole.begin() + 16), 0},
      {"table cut", std::vector<u8>(whole.begin(), whole.begin() + 27), 0},
      {"table whole", std::vector<u8>(whole.begin(), whole.begin() + 28), 1},
      {"whole", whole, 1},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(PakWriteBytes(Host("b.pak"), c.bytes));
    PakArchive archive;
    EXPECT_EQ(archive.Open("b.pak"), c.opens) << c.what;
    EXPECT_EQ(archive.IsOpen(), c.opens == 1) << c.what;
  }

  PakWriter lying(1, 0);
  lying.Add(Bytes({1}));
  // The table size is 2^32 bytes, which is 0 in 32 bits and would pass for an empty table.
  lying.SetCountField(0x40000000);  // a table of 4 GiB
  ASSERT_TRUE(lying.WriteFile(Host("c.pak")));
  PakArchive archive;
  EXPECT_EQ(archive.Open("c.pak"), 0);
  EXPECT_EQ(archive.Open("missing.pak"), 0);
}

TEST_F(PakArchiveTest, EntriesCutShortByTheEndOfTheFile) {
  PakWriter writer(1, 0);
  writer.Add(Bytes({1, 2, 3, 4, 5, 6, 7, 8}));
  writer.Add(Bytes({9, 9, 9, 9}));
  // Entry 1 starts at 68, its data at 104, and the file ends at 108. A cut at 94 falls in its
  // header, a cut at 107 in its data.
  const size_t whole = writer.Build().size();  // 16 + 8 + 44 + 40
  // Cut inside entry 1's header, then inside entry 1's data.
  ASSERT_TRUE(writer.WriteFile(Host("t.pak"), whole - 4 - 10));
  PakArchive archive;
  ASSERT_EQ(archive.Open("t.pak"), 1);
  PakEntry entry;
  EXPECT_EQ(archive.Locate(0, &entry), 1);
  EXPECT_EQ(archive.Locate(1, &entry), 0);

  ASSERT_TRUE(writer.WriteFile(Host("t.pak"), whole - 1));
  // The same object is opened again without a close in between, and must then show the new file.
  ASSERT_EQ(archive.Open("t.pak"), 1);
  ASSERT_EQ(archive.Locate(1, &entry), 1);
  std::vector<u8> data;
  EXPECT_EQ(archive.ReadEntryData(entry, &data), 0);
}

TEST_F(PakArchiveTest, PathLengthLimit) {
  // Build a path of exactly 255 bytes to an existing file, and one of 256.
  std::string dir(200, 'd');
  std::filesystem::create_directories(root_ / dir);
  // The path is split over a folder because common file systems limit a single name to 255 bytes.
  const std::string name255 = dir + "/" + std::string(255 - dir.size() - 1, 'f');
  const std::string name256 = dir + "/" + std::string(256 - dir.size() - 1, 'f');
  ASSERT_EQ(name255.size(), 255u);
  ASSERT_EQ(name256.size(), 256u);
  PakWriter writer(1, 0);
  writer.Add(Bytes({1}));
  ASSERT_TRUE(writer.WriteFile(Host(name255)));
  // This file exists too, so only the length of its path can make Open fail.
  ASSERT_TRUE(writer.WriteFile(Host(name256)));
  PakArchive archive;
  EXPECT_EQ(archive.Open(name255), 1);
  EXPECT_EQ(archive.Open(name256), 0);
  EXPECT_EQ(archive.Open(""), 0);
}

TEST_F(PakArchiveTest, FindByName) {
  // Pads the name with zeros to the field's size; the tail byte puts data behind the field.
  auto named = [](const std::string& name, size_t field, u8 tail) {
    std::vector<u8> data(name.begin(), name.end());
    data.resize(field, 0);
    data.push_back(tail);
    return data;
  };
  PakWriter writer(5, 0x3A20BC);
  writer.AddEmpty();                                     // 0
  writer.Add(named("intro.spt", 64, 1));                 // 1
  writer.AddRawSlot(0x10000000);                         // 2: past the end
  writer.Add(named("Main.SPT", 64, 2));                  // 3
  writer.Add(named("main.spt", 64, 3));                  // 4: later duplicate
  std::vector<u8> full(64, 'x');                         // 5: no terminator in the field
  full.push_back(4);
  writer.Add(full);
  writer.Add(Bytes({'s', 'h', 'o', 'r', 't', 0}));        // 6: field cut by the end of the file
  ASSERT_TRUE(writer.WriteFile(Host("tvn_spt.dat")));

  PakArchive archive;
  ASSERT_EQ(archive.Open("tvn_spt.dat"), 1);
  // Matching ignores case, needs the whole name, and takes the lowest matching slot, so "main.spt"
  // finds 3 and not 4. Empty and unreadable slots on the way are passed over.
  struct Case {
    std::string name;
    int found;
    u32 index;
  } cases[] = {
      {"main.spt", 1, 3}, {"MAIN.spt", 1, 3}, {"intro.spt", 1, 1}, {std::string(64, 'X'), 1, 5},
      {"short", 0, 0},    {"intro", 0, 0},    {"intro.spt2", 0, 0}, {"", 0, 0},
  };
  for (const Case& c : cases) {
    PakEntry entry;
    EXPECT_EQ(archive.FindByName(c.name, &entry), c.found) << c.name;
    if (c.found) {
      EXPECT_EQ(entry.index, c.index) << c.name;
    }
  }
  // With a shorter name field the short entry fits.
  PakEntry entry;
  EXPECT_EQ(archive.FindByName("short", &entry, 6), 1);
  EXPECT_EQ(entry.index, 6u);
}

}  // namespace
