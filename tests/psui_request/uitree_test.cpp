// Tests of the stand-in engine's settings tree, through the positions the
// driver calls: the text form read and written back, paths, searches, the
// child cursor, clones, and the positions it does not serve.
#include <fstream>
#include <string>

#include "common/procaddr.h"
#include "requesttest.h"
#include "tests/support/driverfolder.h"
#include "win/plat.h"

namespace {

// Each test uses the engine that RequestTest holds in engine_. StartEngine gives it a tree as text
// and At looks up nodes in the result, so StartEngine comes before the first At. The bad-line test
// skips it because there the object must fail to appear.
class EngineTreeTest : public RequestTest {
 protected:
  // Asks for the whole tree as text in two calls: the first passes no buffer and only learns the
  // size, the second fills a string of that size.
  std::string TreeText() {
    auto text = GetProcAs<DWORD (*)(LPVOID, LPSTR, DWORD)>(engine_, "TvrUiEngineTree");
    std::string out(text(devic_, nullptr, 0), '\0');
    text(devic_, out.data(), static_cast<DWORD>(out.size()));
    // The size counts the terminating zero, which would make the string unequal to kTree, so it is
    // dropped.
    out.pop_back();
    return out;
  }
};

// The text is already in the form the engine writes: two spaces per level, and one value type and
// value after the colon. An option names a child of its own Options node, so Paper's "A4" means
// \Paper\Options\A4. The two psId values differ (10 and 20) so that a search can tell the sizes
// apart.
const char kTree[] =
    "Paper: option A4\n"
    "  Default: string A4\n"
    "  Options\n"
    "    Letter: short 1\n"
    "      psId: short 10\n"
    "    A4: short 9\n"
    "      psId: short 20\n"
    "Colour: color 0xFF00\n"
    "Id: block 00FF10\n"
    "Link: ref \\Paper\\Options\\Letter\n"
    "Memory: long -5\n"
    "On: bool 1\n";

TEST_F(EngineTreeTest, TheTextFormReadsAndWritesBack) {
  StartEngine(kTree);
  EXPECT_EQ(TreeText(), kTree);
}

TEST_F(EngineTreeTest, ABadLineGivesNoObject) {
  std::ofstream(std::string(PlatStateDir()) + "/VJKEW1UI.tree") << "A\n   Odd: bool 1\n";
  EXPECT_EQ(GetProcAs<LPVOID (*)()>(engine_, "getDevIC")(), nullptr);
  EXPECT_EQ(ReadStateFile("VJKEW1UI.txt"), "getDevIC\tbad tree line\t2\n");
}

TEST_F(EngineTreeTest, PathsAndSearches) {
  StartEngine(kTree);
  UINODE* paper = At(u"\\Paper");
  UINODE* letter = At(u"\\Paper\\Options\\Letter");
  ASSERT_NE(paper, nullptr);
  EXPECT_EQ(paper->Find(u".\\Options\\Letter"), letter);
  // From Letter the first ".." reaches Options and the second reaches Paper, whose child Default
  // is then found.
  EXPECT_EQ(letter->Find(u"..\\..\\Default"), At(u"\\Paper\\Default"));
  EXPECT_EQ(letter->Root()->Find(u"Paper"), paper);
  const UITYPEDVALUE nine = UiShortValue(9);
  // FindByValue compares the children's own values: A4 is 9, so the node itself comes back.
  EXPECT_EQ(paper->FindByValue(u"Options", &nine), At(u"\\Paper\\Options\\A4"));
  const UITYPEDVALUE ten = UiShortValue(10);
  // FindByAttribute compares a named child of each candidate but returns the candidate: psId 10
  // belongs to Letter, so Letter is the answer and not its psId node.
  EXPECT_EQ(paper->FindByAttribute(u"Options", u"psId", &ten), letter);
  // A null path searches the children of the node it is called on.
  EXPECT_EQ(At(u"\\Paper\\Options")->FindByAttribute(nullptr, u"psId", &ten), letter);
  const UITYPEDVALUE eleven = UiShortValue(11);
  EXPECT_EQ(paper->FindByAttribute(u"Options", u"psId", &eleven), nullptr);
  EXPECT_EQ(paper->Find(u"NoSuchChild"), nullptr);
  UITYPEDVALUE v{};
  ASSERT_TRUE(paper->GetValueAt(u"\\On", &v));
  // Only the low byte of the word is compared for a bool.
  EXPECT_EQ(v.value.word & 0xFF, 1u);
  EXPECT_FALSE(paper->GetValueAt(u"\\Paper\\Options", &v));
  // An option's value is read as a pointer to the chosen node, although the text form holds just
  // its name.
  ASSERT_TRUE(paper->GetValue(&v));
  EXPECT_EQ(v.type, UITV_NODE);
  EXPECT_EQ(v.value.node, At(u"\\Paper\\Options\\A4"));
  ASSERT_TRUE(At(u"\\Id")->GetValue(&v));
  EXPECT_EQ(v.type, UITV_BLOCK);
  EXPECT_EQ(v.length, 3u);
  DWORD colour = 0;
  EXPECT_EQ(At(u"\\Colour")->Value()->GetColor(&colour), 0);
  EXPECT_EQ(colour, 0xFF00u);
  LONG memory = 0;
  EXPECT_EQ(At(u"\\Memory")->Value()->GetLong(&memory), 0);
  EXPECT_EQ(memory, -5);
  LPCWSTR text = nullptr;
  // The typed getters return 0 when the type fits. A long is not turned into a string, so this one
  // must fail.
  EXPECT_NE(At(u"\\Memory")->Value()->GetString(&text), 0);
}

TEST_F(EngineTreeTest, CursorsClonesAndRemovals) {
  StartEngine(kTree);
  UINODE* options = At(u"\\Paper\\Options");
  UINODE* copy = At(u"\\Paper\\Options\\Letter")->Clone();
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->SetName(u"Legal"), 0);
  UINODELIST* list = options->Children();
  EXPECT_EQ(list->Append(copy), 0);
  // Equal pointers show that the list took the clone itself and did not copy it again, so copy
  // stays usable as a node of the tree.
  EXPECT_EQ(options->Find(u"Legal\\psId"), copy->Find(u"psId"));
  std::string names;
  for (list->First(); list->IsValid(); list->Next()) names += Narrow(list->Current()->Name()) + " ";
  EXPECT_EQ(names, "Letter A4 Legal ");
  // The loop left the cursor past the last child, so it is set back before the removal.
  list->First();
  list->RemoveCurrent();
  // After Letter is removed the cursor stands on the next child, A4, without a call to Next.
  EXPECT_EQ(Narrow(list->Current()->Name()), "A4");
  EXPECT_NE(list->Count(), 0u);
  list->Release();
  EXPECT_EQ(options->Find(u"Letter"), nullptr);
  // The event carries the full path the node had while it was still in the tree.
  EXPECT_NE(Events().find("remove \\Paper\\Options\\Letter\n"), std::string::npos);
}

TEST_F(EngineTreeTest, APositionTheEngineDoesNotServeStopsWithItsNumber) {
  StartEngine(kTree);
  UINODE* paper = At(u"\\Paper");
  // A death test runs its statement in a child process, so the stop does not end this one and the
  // next positions can be tried in turn.
  EXPECT_DEATH(paper->Slot4(), "UINODE position 4 is not served");
  EXPECT_DEATH(paper->Value()->Slot14(), "UIVALUE position 14 is not served");
  EXPECT_DEATH(paper->Tree()->Slot13(), "UITREE position 13 is not served");
  EXPECT_DEATH(static_cast<DEVIC*>(devic_)->Slot2(), "DEVIC position 2 is not served");
}

}  // namespace
