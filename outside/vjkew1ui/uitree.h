// The stand-in engine's settings tree: named nodes with a typed value and
// children, read from and written as indented text, and the objects the
// driver calls by their positions (node, value, child cursor, tree). A
// position no caller uses stops the process with its number.
//
// Text form, one node a line, two spaces of indent per level:
//   Name                       a node without a value
//   Name: bool 1 | short -3 | long 1200 | color 0xFF00 | string text
//   Name: option Portrait      its selected option, ".\Options\Portrait"
//   Name: ref \Path\To\Node    a reference to any node
//   Name: block 00112233       a binary block in hexadecimal
// Lines starting with '#' and empty lines are skipped.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "uiengine.h"
#include "win/windows.h"

namespace uiengine {

// Type codes of a typed value; bool is the engine's own code.
constexpr DWORD kColor = UITV_COLOR, kLong = UITV_LONG, kShort = UITV_SHORT, kString = UITV_STRING,
                kBlock = UITV_BLOCK, kNode = UITV_NODE, kBool = 11;

class Node;
class Tree;
using Typed = UITYPEDVALUE;

// A node's own value.
struct Stored {
  DWORD type = 0;  // 0: no value
  DWORD word = 0;
  std::u16string text;
  std::vector<BYTE> block;
  Node* node = nullptr;
};

// Stops the process: an object position that no caller is meant to use.
[[noreturn]] void NotServed(const char* object, int slot);

// The typed access to a node's value, positions as the driver calls them.
class Value final : public UIVALUE {
 public:
  explicit Value(Node* owner) : owner_(owner) {}
  void Slot0() override { NotServed("UIVALUE", 0); }
  void Slot1() override { NotServed("UIVALUE", 1); }
  void Slot2() override { NotServed("UIVALUE", 2); }
  HRESULT SetAssigning(BYTE flag) override;
  void Slot4() override { NotServed("UIVALUE", 4); }
  void Slot5() override { NotServed("UIVALUE", 5); }
  void Slot6() override { NotServed("UIVALUE", 6); }
  void Slot7() override { NotServed("UIVALUE", 7); }
  void Slot8() override { NotServed("UIVALUE", 8); }
  HRESULT GetOption(UINODE** option) override;
  void Slot10() override { NotServed("UIVALUE", 10); }
  void Slot11() override { NotServed("UIVALUE", 11); }
  HRESULT GetString(LPCWSTR* text) override;
  HRESULT GetBool(BYTE* flag) override;
  void Slot14() override { NotServed("UIVALUE", 14); }
  HRESULT GetShort(SHORT* number) override;
  HRESULT GetLong(LONG* number) override;
  HRESULT GetColor(DWORD* color) override;
  void Slot18() override { NotServed("UIVALUE", 18); }
  void Slot19() override { NotServed("UIVALUE", 19); }
  HRESULT SetOption(UINODE* option) override;
  void Slot21() override { NotServed("UIVALUE", 21); }
  HRESULT SetString(LPCWSTR text) override;
  HRESULT SetBool(BYTE flag) override;
  void Slot24() override { NotServed("UIVALUE", 24); }
  HRESULT SetShort(SHORT number) override;
  HRESULT SetLong(LONG number) override;

 private:
  Node* owner_;
};

// A cursor over a node's children; freed by Release.
class NodeList final : public UINODELIST {
 public:
  explicit NodeList(Node* owner) : owner_(owner) {}
  void Slot0() override { NotServed("UINODELIST", 0); }
  void Release() override;
  HRESULT Append(UINODE* node) override;
  UINODE* Current() override;
  void First() override;
  BYTE IsValid() override;
  void Slot6() override { NotServed("UINODELIST", 6); }
  void Next() override;
  void Slot8() override { NotServed("UINODELIST", 8); }
  void Slot9() override { NotServed("UINODELIST", 9); }
  void RemoveCurrent() override;
  DWORD Count() override;

 private:
  Node* owner_;
  size_t at_ = 0;
};

// The tree's update batch and refresh, as the driver calls them.
class TreeOps final : public UITREE {
 public:
  explicit TreeOps(class Tree* tree) : tree_(tree) {}
  void Slot0() override { NotServed("UITREE", 0); }
  void Slot1() override { NotServed("UITREE", 1); }
  void Slot2() override { NotServed("UITREE", 2); }
  void Slot3() override { NotServed("UITREE", 3); }
  void Slot4() override { NotServed("UITREE", 4); }
  void Slot5() override { NotServed("UITREE", 5); }
  void Slot6() override { NotServed("UITREE", 6); }
  void Slot7() override { NotServed("UITREE", 7); }
  void Slot8() override { NotServed("UITREE", 8); }
  void Slot9() override { NotServed("UITREE", 9); }
  void Slot10() override { NotServed("UITREE", 10); }
  HRESULT BeginUpdate() override;
  HRESULT EndUpdate() override;
  void Slot13() override { NotServed("UITREE", 13); }
  HRESULT Refresh() override;

 private:
  Tree* tree_;
};

// A node of the tree.
class Node final : public UINODE {
 public:
  Node(class Tree* tree, Node* parent, std::u16string name) : tree_(tree), parent_(parent), name_(std::move(name)) {}
  void Slot0() override { NotServed("UINODE", 0); }
  // The release of a node: nodes stay with the tree, so nothing to do.
  void Slot1() override {}
  LPCWSTR Name() override;
  HRESULT SetName(LPCWSTR name) override;
  void Slot4() override { NotServed("UINODE", 4); }
  void Slot5() override { NotServed("UINODE", 5); }
  HRESULT Notify(LONG event, UINODE* node, LONG minusOne) override;
  void Slot7() override { NotServed("UINODE", 7); }
  void Slot8() override { NotServed("UINODE", 8); }
  void Slot9() override { NotServed("UINODE", 9); }
  void Slot10() override { NotServed("UINODE", 10); }
  Node* FindByAttribute(LPCWSTR path, LPCWSTR attribute, const Typed* value) override;
  Node* FindByValue(LPCWSTR path, const Typed* value) override;
  Node* Find(LPCWSTR path) override;
  BYTE GetValueAt(LPCWSTR path, Typed* value) override;
  HRESULT SetValueAt(LPCWSTR path, const Typed* value) override;
  void Slot16() override { NotServed("UINODE", 16); }
  TreeOps* Tree() override;
  Node* Root() override;
  NodeList* Children() override;
  BYTE GetValue(Typed* value) override;
  class Value* Value() override;
  HRESULT SetValue(const Typed* value) override;
  void Slot23() override { NotServed("UINODE", 23); }
  Node* Clone() override;

  // The engine's own side.
  Node* AddChild(std::u16string name);
  Node* FindPath(const std::u16string& path);
  std::u16string Path() const;
  const std::u16string& NameText() const { return name_; }
  std::vector<std::unique_ptr<Node>>& Kids() { return children_; }
  Stored& Data() { return data_; }
  Node* ParentNode() const { return parent_; }
  void Adopt(Node* parent);
  class Tree* Owner() const { return tree_; }

 private:
  class Tree* tree_;
  Node* parent_;
  std::u16string name_;
  Stored data_;
  std::vector<std::unique_ptr<Node>> children_;
  class Value value_{this};
};

// The whole tree with the record of what its callers did to it.
class Tree {
 public:
  Tree();
  // Reads the text form; FALSE (with the line number) when a line is wrong.
  bool Read(const std::string& text, int* badLine);
  // The tree in text form.
  std::string Text();
  Node* RootNode() { return root_.get(); }
  TreeOps* Ops() { return &ops_; }
  // One line of the record: "write <path> <value>", "notify <event> <path>",
  // "begin", "end", "refresh", "assign <flag>".
  void Record(const std::string& line) { events_ += line + "\n"; }
  const std::string& Events() const { return events_; }
  // Clones not yet appended, kept until the tree goes.
  std::vector<std::unique_ptr<Node>>& Loose() { return loose_; }

 private:
  std::unique_ptr<Node> root_;
  TreeOps ops_{this};
  std::string events_;
  std::vector<std::unique_ptr<Node>> loose_;
};

// A value as text: "bool 1", "option Portrait", ...
std::string ValueText(Node* node);
std::string Narrow(const std::u16string& text);
// A number in decimal (the DLL exports nothing of the standard library's
// number formatting).
std::string Decimal(long long number);

}  // namespace uiengine
