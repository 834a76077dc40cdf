// The stand-in engine's settings tree: paths, typed values, the child cursor,
// the update batch, and the text form the tests write and read.
#include "outside/vjkew1ui/uitree.h"

#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace uiengine {

namespace {

constexpr HRESULT kOk = 0;
// It also answers null arguments and paths that lead to no node.
constexpr HRESULT kNoValue = static_cast<HRESULT>(0x80004005L);  // the node has no value of that kind

// Each byte becomes one UTF-16 unit, with no UTF-8 decoding. Going through unsigned char keeps
// byte 0xE9 at U+00E9; a signed char would be extended to 0xFFE9.
std::u16string Widen(const std::string& text) {
  std::u16string out;
  for (unsigned char c : text) out.push_back(c);
  return out;
}

// Null turns into an empty string, because constructing a std::u16string from a null pointer is
// undefined.
std::u16string Own(LPCWSTR text) { return text != nullptr ? std::u16string(text) : std::u16string(); }

// Splits a path into its names; `absolute` when it begins with a backslash.
std::vector<std::u16string> Split(const std::u16string& path, bool* absolute) {
  std::vector<std::u16string> names;
  *absolute = !path.empty() && path[0] == u'\\';
  std::u16string name;
  for (char16_t c : path) {
    if (c == u'\\') {
      if (!name.empty()) names.push_back(name);
      name.clear();
    } else {
      name.push_back(c);
    }
  }
  if (!name.empty()) names.push_back(name);
  return names;
}

// These types share the `word` member, which is why Equal and the number getters of Value can read
// one kind as another.
bool IsNumber(DWORD type) { return type == kColor || type == kLong || type == kShort || type == kBool; }

// A stored value and a typed value the driver gives: numbers by value (16-bit
// when either side is), strings exactly, references by node.
bool Equal(const Stored& stored, const Typed& given) {
  if (IsNumber(stored.type) && IsNumber(given.type)) {
    // Comparing only the low 16 bits lets a short stored as 0xFFFF match a long of -1
    // (0xFFFFFFFF), which a full comparison would miss.
    if (stored.type == kShort || given.type == kShort)
      return static_cast<SHORT>(stored.word & 0xFFFF) == static_cast<SHORT>(given.value.word & 0xFFFF);
    return stored.word == given.value.word;
  }
  // A null given string matches nothing, not even a stored empty one.
  if (stored.type == kString && given.type == kString)
    return given.value.string != nullptr && stored.text == given.value.string;
  if (stored.type == kNode && given.type == kNode) return stored.node == given.value.node;
  // Mixed kinds end here, and so do two blocks, even when their bytes agree.
  return false;
}

// The reset comes first so that nothing of the previous kind is left behind. Strings and blocks
// are copied into the node, while a node reference is kept as a plain pointer without ownership.
void Assign(Stored& stored, const Typed& given) {
  stored = Stored{};
  stored.type = given.type;
  switch (given.type) {
    case kString:
      stored.text = Own(given.value.string);
      break;
    case kBlock: {
      const auto* bytes = static_cast<const BYTE*>(given.value.block);
      if (bytes != nullptr) stored.block.assign(bytes, bytes + given.length);
      break;
    }
    case kNode:
      stored.node = static_cast<Node*>(given.value.node);
      break;
    default:
      stored.word = given.value.word;
      break;
  }
}

// The string and block pointers handed out point into `stored`. They hold only until that value is
// next changed, and the receiver must not free them.
Typed Out(Stored& stored) {
  Typed t{};
  t.type = stored.type;
  switch (stored.type) {
    case kString:
      t.value.string = stored.text.c_str();
      break;
    case kBlock:
      t.value.block = stored.block.data();
      t.length = static_cast<DWORD>(stored.block.size());
      break;
    case kNode:
      t.value.node = stored.node;
      break;
    default:
      t.value.word = stored.word;
      break;
  }
  return t;
}

// Call this after the change, since ValueText reads the value the node holds at that moment.
void RecordWrite(Node* node) { node->Owner()->Record("write " + Narrow(node->Path()) + " " + ValueText(node)); }

}  // namespace

[[noreturn]] void NotServed(const char* object, int slot) {
  std::fprintf(stderr, "VJKEW1UI: %s position %d is not served by this engine\n", object, slot);
  // abort need not flush open streams, so the message is pushed out first.
  std::fflush(stderr);
  std::abort();
}

std::string Decimal(long long number) {
  // The longest 64-bit number, -9223372036854775808, takes 20 characters and the terminator, so 24
  // is enough.
  char text[24];
  std::snprintf(text, sizeof(text), "%lld", number);
  return text;
}

// Units from 0x80 up become '?', so the result suits logs and test text but cannot be widened back
// to the same string.
std::string Narrow(const std::u16string& text) {
  std::string out;
  for (char16_t c : text) out.push_back(c < 0x80 ? static_cast<char>(c) : '?');
  return out;
}

// Value ------------------------------------------------------------------------

HRESULT Value::SetAssigning(BYTE flag) {
  // The flag is only logged; no state of the node changes.
  owner_->Owner()->Record("assign " + Decimal(flag) + " " + Narrow(owner_->Path()));
  return kOk;
}

// A reference to no node counts as no value. As in the other getters, the output is written only
// on success.
HRESULT Value::GetOption(UINODE** option) {
  if (option == nullptr || owner_->Data().type != kNode || owner_->Data().node == nullptr) return kNoValue;
  *option = owner_->Data().node;
  return kOk;
}

HRESULT Value::GetString(LPCWSTR* text) {
  if (text == nullptr || owner_->Data().type != kString) return kNoValue;
  *text = owner_->Data().text.c_str();
  return kOk;
}

HRESULT Value::GetBool(BYTE* flag) {
  if (flag == nullptr || !IsNumber(owner_->Data().type)) return kNoValue;
  *flag = owner_->Data().word != 0 ? 1 : 0;
  return kOk;
}

// Wider numbers lose their upper half: a long of 0x12345 reads as 0x2345.
HRESULT Value::GetShort(SHORT* number) {
  if (number == nullptr || !IsNumber(owner_->Data().type)) return kNoValue;
  *number = static_cast<SHORT>(owner_->Data().word & 0xFFFF);
  return kOk;
}

HRESULT Value::GetLong(LONG* number) {
  if (number == nullptr || !IsNumber(owner_->Data().type)) return kNoValue;
  const Stored& s = owner_->Data();
  *number = s.type == kShort ? static_cast<SHORT>(s.word & 0xFFFF) : static_cast<LONG>(s.word);
  return kOk;
}

HRESULT Value::GetColor(DWORD* color) {
  if (color == nullptr || !IsNumber(owner_->Data().type)) return kNoValue;
  *color = owner_->Data().word;
  return kOk;
}

// Null is accepted and stored as a reference to nothing; GetOption then answers kNoValue and
// ValueText writes "ref (none)".
HRESULT Value::SetOption(UINODE* option) {
  Stored& s = owner_->Data();
  s = Stored{};
  s.type = kNode;
  s.node = static_cast<Node*>(option);
  RecordWrite(owner_);
  return kOk;
}

HRESULT Value::SetString(LPCWSTR text) {
  Stored& s = owner_->Data();
  s = Stored{};
  s.type = kString;
  s.text = Own(text);
  RecordWrite(owner_);
  return kOk;
}

namespace {

// Common path of the number setters: a fresh Stored drops any earlier text, block or reference
// before the word goes in.
HRESULT SetNumber(Node* owner, DWORD type, DWORD word) {
  Stored& s = owner->Data();
  s = Stored{};
  s.type = type;
  s.word = word;
  RecordWrite(owner);
  return kOk;
}

}  // namespace

HRESULT Value::SetBool(BYTE flag) { return SetNumber(owner_, kBool, flag != 0 ? 1 : 0); }
// Going through WORD keeps the upper half of the word zero, so -1 is stored as 0xFFFF; GetLong
// restores the sign.
HRESULT Value::SetShort(SHORT number) { return SetNumber(owner_, kShort, static_cast<WORD>(number)); }
HRESULT Value::SetLong(LONG number) { return SetNumber(owner_, kLong, static_cast<DWORD>(number)); }

// NodeList ---------------------------------------------------------------------

void NodeList::Release() { delete this; }

// Ownership moves through Adopt, which takes only nodes held in the tree's loose list, such as a
// fresh clone or a removed node.
HRESULT NodeList::Append(UINODE* node) {
  if (node == nullptr) return kNoValue;
  static_cast<Node*>(node)->Adopt(owner_);
  return kOk;
}

// The cursor is an index checked against the current child count at each use, so it gives null
// once the list has shrunk below it.
UINODE* NodeList::Current() { return at_ < owner_->Kids().size() ? owner_->Kids()[at_].get() : nullptr; }
void NodeList::First() { at_ = 0; }
BYTE NodeList::IsValid() { return at_ < owner_->Kids().size() ? 1 : 0; }
void NodeList::Next() {
  // The cursor stops one past the last child, where IsValid answers 0.
  if (at_ < owner_->Kids().size()) ++at_;
}
// The cursor index stays, so it then stands on the following sibling: removing B from A, B, C at
// index 1 leaves it on C. A loop that removes must not call Next after a removal.
void NodeList::RemoveCurrent() {
  auto& kids = owner_->Kids();
  if (at_ >= kids.size()) return;
  // The path has to be read before the move below, which leaves this slot null.
  owner_->Owner()->Record("remove " + Narrow(kids[at_]->Path()));
  // A removed node may still be referred to; it stays alive with the tree.
  owner_->Owner()->Loose().push_back(std::move(kids[at_]));
  kids.erase(kids.begin() + static_cast<std::ptrdiff_t>(at_));
}
DWORD NodeList::Count() { return static_cast<DWORD>(owner_->Kids().size()); }

// TreeOps ----------------------------------------------------------------------

HRESULT TreeOps::BeginUpdate() {
  // A batch only leaves marks in the record. Writes between begin and end take effect at once and
  // are not held back.
  tree_->Record("begin");
  return kOk;
}
HRESULT TreeOps::EndUpdate() {
  tree_->Record("end");
  return kOk;
}
HRESULT TreeOps::Refresh() {
  tree_->Record("refresh");
  return kOk;
}

// Node -------------------------------------------------------------------------

LPCWSTR Node::Name() { return name_.c_str(); }
// Paths are built from the names on demand, so a rename changes the path of this node and of
// everything below it.
HRESULT Node::SetName(LPCWSTR name) {
  name_ = Own(name);
  return kOk;
}

// Only the event number and the node's path are recorded; the last argument is ignored.
HRESULT Node::Notify(LONG event, UINODE* node, LONG) {
  tree_->Record("notify " + Decimal(event) + " " + (node != nullptr ? Narrow(static_cast<Node*>(node)->Path()) : "(null)"));
  return kOk;
}

// Walks name by name from the root or from this node. From \Paper\Size the path ..\Tray leads to
// \Paper\Tray; an empty path gives this node, and among children of equal name the first wins.
Node* Node::FindPath(const std::u16string& path) {
  bool absolute = false;
  const std::vector<std::u16string> names = Split(path, &absolute);
  Node* at = absolute ? Root() : this;
  for (const std::u16string& name : names) {
    // Null here means that the previous name was not found or that ".." stepped above the root.
    if (at == nullptr) return nullptr;
    if (name == u".") continue;
    if (name == u"..") {
      at = at->parent_;
      continue;
    }
    Node* next = nullptr;
    for (auto& child : at->children_)
      if (child->name_ == name) {
        next = child.get();
        break;
      }
    at = next;
  }
  return at;
}

// `attribute` is itself a path, followed from each child in turn. The result is the child whose
// attribute matches, not the attribute node; a null or empty `path` searches this node's own
// children.
Node* Node::FindByAttribute(LPCWSTR path, LPCWSTR attribute, const Typed* value) {
  Node* parent = path != nullptr && path[0] != 0 ? FindPath(path) : this;
  if (parent == nullptr || attribute == nullptr || value == nullptr) return nullptr;
  for (auto& child : parent->children_) {
    Node* a = child->FindPath(attribute);
    if (a != nullptr && Equal(a->data_, *value)) return child.get();
  }
  return nullptr;
}

// Unlike FindByAttribute, this compares the value held by each child itself.
Node* Node::FindByValue(LPCWSTR path, const Typed* value) {
  Node* parent = path != nullptr && path[0] != 0 ? FindPath(path) : this;
  if (parent == nullptr || value == nullptr) return nullptr;
  for (auto& child : parent->children_)
    if (Equal(child->data_, *value)) return child.get();
  return nullptr;
}

Node* Node::Find(LPCWSTR path) { return path != nullptr ? FindPath(path) : nullptr; }

BYTE Node::GetValueAt(LPCWSTR path, Typed* value) {
  Node* at = Find(path);
  // Type 0 marks a node that was never given a value.
  if (at == nullptr || value == nullptr || at->data_.type == 0) return 0;
  *value = Out(at->data_);
  return 1;
}

HRESULT Node::SetValueAt(LPCWSTR path, const Typed* value) {
  Node* at = Find(path);
  return at != nullptr ? at->SetValue(value) : kNoValue;
}

TreeOps* Node::Tree() { return tree_->Ops(); }
Node* Node::Root() { return tree_->RootNode(); }
// Each call allocates a new cursor, which the caller must give back with Release.
NodeList* Node::Children() { return new NodeList(this); }

BYTE Node::GetValue(Typed* value) {
  if (value == nullptr || data_.type == 0) return 0;
  *value = Out(data_);
  return 1;
}

Value* Node::Value() { return &value_; }

HRESULT Node::SetValue(const Typed* value) {
  if (value == nullptr) return kNoValue;
  Assign(data_, *value);
  RecordWrite(this);
  return kOk;
}

namespace {

// Values are copied as they are, so a reference inside the copied subtree still points at the
// original node and not at its copy.
void CopyInto(Node* from, Node* to) {
  to->Data() = from->Data();
  for (auto& child : from->Kids()) CopyInto(child.get(), to->AddChild(child->NameText()));
}

}  // namespace

// The copy has no parent and belongs to the loose list until NodeList::Append adopts it; until
// then its Path is empty.
Node* Node::Clone() {
  tree_->Loose().push_back(std::make_unique<Node>(tree_, nullptr, name_));
  Node* copy = tree_->Loose().back().get();
  CopyInto(this, copy);
  return copy;
}

Node* Node::AddChild(std::u16string name) {
  children_.push_back(std::make_unique<Node>(tree_, this, std::move(name)));
  return children_.back().get();
}

// Looks for this node among the loose ones and moves ownership to the end of the parent's
// children. A node still in a child list is not found and stays where it is, so moving one takes
// RemoveCurrent first.
void Node::Adopt(Node* parent) {
  auto& loose = tree_->Loose();
  for (auto it = loose.begin(); it != loose.end(); ++it)
    if (it->get() == this) {
      parent_ = parent;
      parent->children_.push_back(std::move(*it));
      // Erasing invalidates the iterator, so the function returns right after it.
      loose.erase(it);
      return;
    }
}

std::u16string Node::Path() const {
  // The root's empty path makes its child A come out as \A, which Split reads back as absolute.
  if (parent_ == nullptr) return u"";
  return parent_->Path() + u"\\" + name_;
}

// Text form --------------------------------------------------------------------

std::string ValueText(Node* node) {
  const Stored& s = node->Data();
  switch (s.type) {
    // The empty text tells WriteNode to leave out the ": " part.
    case 0: return "";
    case kBool: return "bool " + Decimal(s.word);
    case kShort: return "short " + Decimal(static_cast<SHORT>(s.word & 0xFFFF));
    case kLong: return "long " + Decimal(static_cast<LONG>(s.word));
    case kColor: {
      char text[16];
      std::snprintf(text, sizeof(text), "0x%X", static_cast<unsigned>(s.word));
      return std::string("color ") + text;
    }
    case kString: return "string " + Narrow(s.text);
    case kBlock: {
      std::string out = "block ";
      for (BYTE b : s.block) {
        char hex[3];
        std::snprintf(hex, sizeof(hex), "%02X", b);
        out += hex;
      }
      return out;
    }
    case kNode: {
      if (s.node == nullptr) return "ref (none)";
      // A node that is a direct child of this node's own Options is written by name alone, as
      // "option A4". Any other target gets its full path, as "ref \Paper\Tray".
      Node* options = node->FindPath(u"Options");
      if (options != nullptr && s.node->ParentNode() == options) return "option " + Narrow(s.node->NameText());
      return "ref " + Narrow(s.node->Path());
    }
    default: return "type " + Decimal(s.type) + " " + Decimal(s.word);
  }
}

Tree::Tree() : root_(std::make_unique<Node>(this, nullptr, u"")) {}

namespace {

// Two spaces per level is the indentation Tree::Read expects.
void WriteNode(Node* node, int depth, std::string& out) {
  out += std::string(static_cast<size_t>(depth) * 2, ' ') + Narrow(node->NameText());
  const std::string value = ValueText(node);
  if (!value.empty()) out += ": " + value;
  out += "\n";
  for (auto& child : node->Kids()) WriteNode(child.get(), depth + 1, out);
}

// A reference may name a node that comes later in the text, so it waits here until the nodes have
// been built.
struct Pending {
  Node* node;
  std::string kind;
  std::u16string target;
};

// Parses "kind rest" into the node's value; references are resolved later.
bool ParseValue(Node* node, const std::string& text, std::vector<Pending>& refs) {
  // Without a space the whole text is the kind and `rest` is empty, so a bare "string" gives an
  // empty string.
  const size_t space = text.find(' ');
  const std::string kind = text.substr(0, space);
  const std::string rest = space == std::string::npos ? "" : text.substr(space + 1);
  Stored& s = node->Data();
  char* end = nullptr;
  if (kind == "bool" || kind == "short" || kind == "long" || kind == "color") {
    s.type = kind == "bool" ? kBool : kind == "short" ? kShort : kind == "long" ? kLong : kColor;
    // Base 0 takes decimal, 0x hexadecimal and leading-zero octal, so the hexadecimal colours of
    // ValueText read back and 010 means 8.
    const long long v = std::strtoll(rest.c_str(), &end, 0);
    if (end == rest.c_str()) return false;
    s.word = kind == "short" ? static_cast<WORD>(v) : static_cast<DWORD>(v);
    return true;
  }
  if (kind == "string") {
    s.type = kString;
    s.text = Widen(rest);
    return true;
  }
  if (kind == "block") {
    s.type = kBlock;
    // Two hex digits make one byte: 0A1F gives 0x0A and 0x1F.
    for (size_t i = 0; i + 1 < rest.size(); i += 2)
      s.block.push_back(static_cast<BYTE>(std::strtoul(rest.substr(i, 2).c_str(), nullptr, 16)));
    return true;
  }
  if (kind == "option" || kind == "ref") {
    refs.push_back({node, kind, Widen(rest)});
    return true;
  }
  return false;
}

}  // namespace

bool Tree::Read(const std::string& text, int* badLine) {
  std::istringstream lines(text);
  std::string line;
  // stack[d] is the latest node at depth d, with the root at 0, so the last entry is the parent of
  // the next node.
  std::vector<Node*> stack{root_.get()};
  std::vector<Pending> refs;
  int number = 0;
  while (std::getline(lines, line)) {
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const size_t indent = line.find_first_not_of(' ');
    // Blank lines and # lines are skipped but still counted, so `badLine` matches the text as
    // written.
    if (indent == std::string::npos || line[indent] == '#') continue;
    const size_t depth = indent / 2 + 1;
    // A line may go at most one level deeper than the node before it, and an odd indent belongs to
    // no level. On failure the nodes added so far stay in the tree.
    if (indent % 2 != 0 || depth > stack.size()) {
      if (badLine != nullptr) *badLine = number;
      return false;
    }
    // Cutting the stack closes deeper levels: an indent of 2 gives depth 2, which leaves the root
    // and the latest top-level node as parent.
    stack.resize(depth);
    // The first ": " ends the name, so a value may contain more of them but a name may not.
    const size_t colon = line.find(": ", indent);
    Node* node = stack.back()->AddChild(Widen(line.substr(indent, colon == std::string::npos ? colon : colon - indent)));
    if (colon != std::string::npos && !ParseValue(node, line.substr(colon + 2), refs)) {
      if (badLine != nullptr) *badLine = number;
      return false;
    }
    stack.push_back(node);
  }
  for (const Pending& ref : refs) {
    // An option is looked up below the node's own Options child, the counterpart of the short form
    // in ValueText.
    Node* target = ref.kind == "option" ? ref.node->FindPath(u"Options\\" + ref.target) : ref.node->FindPath(ref.target);
    if (target == nullptr) {
      // No line number is kept for a reference, so 0 reports one whose target was not found.
      if (badLine != nullptr) *badLine = 0;
      return false;
    }
    ref.node->Data().type = kNode;
    ref.node->Data().node = target;
  }
  return true;
}

// The nameless root is left out; its children start at depth 0, the level Read attaches to the
// root.
std::string Tree::Text() {
  std::string out;
  for (auto& child : root_->Kids()) WriteNode(child.get(), 0, out);
  return out;
}

}  // namespace uiengine
