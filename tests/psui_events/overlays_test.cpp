// Tests of the stored overlay list and of the toolkit's feedback on it: the
// printer data each edit leaves, read round the code under test.
#include "psui/events/overlays.h"

#include <string>
#include <vector>

#include "evtest.h"
#include "psui/events/toolkit.h"

namespace {

// These tests drive the overlay list kept in a printer's data, a count under "Number of Macros"
// and names under "Macro1" and up. A test puts a starting list there with Store, or builds a
// message with Feedback, calls the code under test, and compares the text from Stored with what it
// expects. Stored reads the values itself, so it doesn't depend on the list reader being tested.
// The two table tests share one printer between their rows and therefore clear its values before
// each row.
class OverlayTest : public EventTest {
 protected:
  void SetUp() override {
    EventTest::SetUp();
    InstallWith("");
    // A maximum size of 0 makes the heap growable, so a test's list length isn't limited here.
    heap_ = HeapCreate(0, 0, 0);
  }
  void TearDown() override {
    // Destroying the heap also releases whatever a failed assertion kept a test from freeing.
    HeapDestroy(heap_);
    EventTest::TearDown();
  }
  void Store(const std::vector<std::string>& names) {
    // The count is a value of its own, so a test can overwrite it alone and make it disagree with
    // the names.
    PutDword(printer_, u"Number of Macros", static_cast<DWORD>(names.size()));
    for (size_t i = 0; i < names.size(); ++i) {
      // Numbering starts at 1: names[0] goes under "Macro1".
      const std::string value = "Macro" + std::to_string(i + 1);
      PutData(printer_, std::u16string(value.begin(), value.end()).c_str(), REG_SZ,
              WideBytes(std::u16string(names[i].begin(), names[i].end())));
    }
  }
  // The count and each value "Macro1".. that exists, as text.
  std::string Stored() {
    bool ok = false;
    const std::vector<BYTE> count = GetData(printer_, u"Number of Macros", &ok);
    // "-" means no four-byte count exists, which the rows tell apart from a stored count of 0.
    std::string out = ok && count.size() == 4 ? std::to_string(Le32(count.data(), 0)) : "-";
    // The walk ignores the count, so a value left behind shows up: deleting B from A, B without
    // removing "Macro2" would read "1 1=A 2=B".
    for (int i = 1; i <= 5; ++i) {
      const std::string value = "Macro" + std::to_string(i);
      const std::vector<BYTE> bytes = GetData(printer_, std::u16string(value.begin(), value.end()).c_str(), &ok);
      if (ok) out += " " + std::to_string(i) + "=" + WideAt(bytes.data(), 0, bytes.size() / 2);
    }
    return out;
  }
  // A feedback list: the command, the printer's name, then the overlay names.
  std::vector<BYTE> Feedback(WORD command, const std::vector<std::string>& names,
                             const std::string& printer = "Tvr PS Props") {
    // Only the low byte of the command is written, so this helper suits commands below 256.
    std::vector<BYTE> b = {1, 0, 7, 0, static_cast<BYTE>(command), 0, 0};
    auto str = [&](BYTE id, const std::string& s) {
      // Six is the 4-byte head, the NUL and the spare byte, so "Tvr PS Props" gives 12 + 6 = 18.
      // The length's high byte is fixed at 0, which limits a string to 249 characters.
      const size_t length = s.size() + 6;
      b.insert(b.end(), {id, 0, static_cast<BYTE>(length), 0});
      b.insert(b.end(), s.begin(), s.end());
      b.insert(b.end(), {0, 0});
    };
    str(4, printer);
    for (const std::string& n : names) str(9, n);
    // The end record has id 0 and length 6.
    b.insert(b.end(), {0, 0, 6, 0, 0, 0});
    return b;
  }
  HANDLE heap_ = nullptr;
};

TEST_F(OverlayTest, EditsLeaveTheseValues) {
  struct Row {
    const char* name;
    std::vector<std::string> before;
    std::string action;  // add:NAME, delete:NAME, clear
    BOOL result;
    std::string after;
  };
  // Deleting B from A, B, C must renumber: C moves down to "Macro2" and "Macro3" disappears.
  const Row rows[] = {
      {"add to an empty list", {}, "add:LOGO", TRUE, "1 1=LOGO"},
      {"add after two", {"A", "B"}, "add:C", TRUE, "3 1=A 2=B 3=C"},
      {"an empty name is not added", {"A"}, "add:", FALSE, "1 1=A"},
      {"delete the second of three", {"A", "B", "C"}, "delete:B", TRUE, "2 1=A 2=C"},
      {"delete the last one deletes its value", {"A", "B"}, "delete:B", TRUE, "1 1=A"},
      {"delete the only one", {"A"}, "delete:A", TRUE, "0"},
      {"delete compares exactly", {"Logo"}, "delete:LOGO", FALSE, "1 1=Logo"},
      {"clear all", {"A", "B"}, "clear", TRUE, "0"},
      {"clear an empty list", {}, "clear", FALSE, "-"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    for (int i = 1; i <= 5; ++i) {
      const std::string value = "Macro" + std::to_string(i);
      DeletePrinterDataW(printer_, std::u16string(value.begin(), value.end()).c_str());
    }
    DeletePrinterDataW(printer_, u"Number of Macros");
    // An empty list is set up as no count at all, not as a count of 0. That is why clearing it is
    // expected to leave "-".
    if (!row.before.empty()) Store(row.before);
    BOOL result = FALSE;
    if (row.action.rfind("add:", 0) == 0) {
      result = AddOverlayToReg(printer_, row.action.substr(4).c_str());
    } else if (row.action.rfind("delete:", 0) == 0) {
      OVERLAYENTRY entry{};
      // The limit of 64 includes the NUL, so at most 63 characters of a name are copied.
      lstrcpynA(entry.name, row.action.substr(7).c_str(), 64);
      result = DeleteOverlayFromReg(heap_, printer_, &entry);
    } else {
      result = DeleteAllOverlaysFromReg(printer_);
    }
    EXPECT_EQ(result, row.result);
    EXPECT_EQ(Stored(), row.after);
  }
}

TEST_F(OverlayTest, ListFromPrinterDataAndTheFreeNameCheck) {
  Store({"Letterhead", "Invoice"});
  OVERLAYENTRY* list = CreateOverlayListFromReg(printer_, heap_);
  ASSERT_NE(list, nullptr);
  EXPECT_STREQ(list->name, "Letterhead");
  ASSERT_NE(list->next, nullptr);
  EXPECT_STREQ(list->next->name, "Invoice");
  EXPECT_EQ(list->next->next, nullptr);
  FreeOverlayList(heap_, list);
  OVERLAYENTRY entry{};
  lstrcpynA(entry.name, "INVOICE", 64);
  // The stored name is "Invoice", so this check ignores case, unlike deletion, which must match
  // exactly.
  EXPECT_FALSE(VerifyOverlayDescriptiveName(heap_, printer_, &entry));
  lstrcpynA(entry.name, "Order", 64);
  EXPECT_TRUE(VerifyOverlayDescriptiveName(heap_, printer_, &entry));
  entry.name[0] = 0;
  EXPECT_FALSE(VerifyOverlayDescriptiveName(heap_, printer_, &entry));
  // A count that promises an entry that is missing gives no list.
  PutDword(printer_, u"Number of Macros", 3);
  // "Macro1" and "Macro2" still exist here, so a partial list would be possible but must not be
  // returned.
  EXPECT_EQ(CreateOverlayListFromReg(printer_, heap_), nullptr);
}

TEST_F(OverlayTest, FeedbackCommandsEditTheList) {
  struct Row {
    const char* name;
    std::vector<std::string> before;
    WORD command;
    std::vector<std::string> listed;
    BOOL result;
    std::string after;
  };
  // Each deletion renumbers the rest, so C must be found by name after A has gone. In the row that
  // stops early, X fails first and A is therefore still stored.
  const Row rows[] = {
      {"9 deletes each listed", {"A", "B", "C"}, 9, {"A", "C"}, TRUE, "1 1=B"},
      {"9 stops at the first not found", {"A", "B"}, 9, {"X", "A"}, FALSE, "2 1=A 2=B"},
      {"10 deletes all", {"A", "B"}, 10, {}, TRUE, "0"},
      {"11 adds what is new", {"A"}, 11, {"B", "C"}, TRUE, "3 1=A 2=B 3=C"},
      {"11 skips a name that differs only in case", {"Logo"}, 11, {"LOGO"}, TRUE, "1 1=Logo"},
      {"12 a free name", {"A"}, 12, {"B"}, TRUE, "1 1=A"},
      {"12 a taken name", {"A"}, 12, {"a"}, FALSE, "1 1=A"},
      {"another command", {"A"}, 3, {"B"}, FALSE, "1 1=A"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    for (int i = 1; i <= 5; ++i) {
      const std::string value = "Macro" + std::to_string(i);
      DeletePrinterDataW(printer_, std::u16string(value.begin(), value.end()).c_str());
    }
    Store(row.before);
    std::vector<BYTE> list = Feedback(row.command, row.listed);
    // The call carries no size, so the list's own records have to show where it ends.
    EXPECT_EQ(VZToolKitFeedBack(nullptr, list.data()), row.result);
    EXPECT_EQ(Stored(), row.after);
  }
}

TEST_F(OverlayTest, FeedbackForAPrinterThatCannotBeOpenedAnswersZero) {
  std::vector<BYTE> list = Feedback(10, {}, "No Such Printer");
  // The list goes to the printer that does exist, to show that a delete-all command naming another
  // one leaves it alone.
  Store({"A"});
  EXPECT_FALSE(VZToolKitFeedBack(nullptr, list.data()));
  EXPECT_EQ(Stored(), "1 1=A");
  EXPECT_FALSE(VZToolKitFeedBack(nullptr, nullptr));
}

}  // namespace
