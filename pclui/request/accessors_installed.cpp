// The printer-properties routines of the installed configuration: input
// sources, the duplex unit, the two model options and the output units in
// their slots. Each moves a choice between the engine's tree and both the
// body of "PrinterConfig" kept in the context (+88) and the option records
// that mirror it; nothing here writes printer data, the sheet's commit does.
#include "pclui/request/request.h"
#include "pclui/request/routines1.h"

namespace {

// Option types of the mirroring records.
constexpr WORD kDuplexUnitType = 23;
constexpr WORD kInstalledInputType = 24;
constexpr WORD kModelOption1Type = 51;
constexpr WORD kModelOption2Type = 52;
constexpr WORD kModelCapsType = 81;
constexpr WORD kOutputUnitsType = 82;

// Output-unit kind codes in the slots.
constexpr DWORD kNone = 0;
constexpr DWORD kStacker = 1;
constexpr DWORD kMailbox = 2;
constexpr DWORD kFinisher = 3;
constexpr DWORD kHighCapacity = 4;

// The slot rules that differ between models, by model index. A model not
// listed follows the common rules.
enum SlotRule : BYTE {
  // The high-capacity unit goes in front: it takes slot 1 and pushes what
  // was there up, and a finisher is added only in front of a stacker.
  kRuleUnitInFront = 1,
  // A mailbox added behind a high-capacity unit in slot 1 takes slots 1-5
  // and moves the unit to slot 6.
  kRuleMailboxBeforeUnit = 2,
};
struct SlotRuleRow {
  WORD modelIndex;
  BYTE rules;
};
constexpr SlotRuleRow kSlotRules[] = {
    {16, kRuleUnitInFront},
    {18, kRuleMailboxBeforeUnit},
    {25, kRuleMailboxBeforeUnit},
    {31, kRuleMailboxBeforeUnit},
};

bool HasRule(const PCLUIDATA* context, SlotRule rule) {
  for (const SlotRuleRow& row : kSlotRules)
    if (row.modelIndex == context->modelIndex) return (row.rules & rule) != 0;
  return false;
}

constexpr DWORD Bit(int n) { return 1u << n; }

// The two-bit input states of word 0 and their mirror bits in the value of
// the type-24 record, by input kind 2 to 5.
struct InputRow {
  WORD kind;
  int shift;
  int mirrorBit;
};
constexpr InputRow kInputs[] = {{2, 6, 2}, {3, 4, 1}, {4, 2, 8}, {5, 0, 9}};

// A selection by "pclid": get selects the option of `state`; set answers
// the selected option's "pclid" in *chosen (and 0) or a failure.
HRESULT GetByPclId(UIREQUEST* request, WORD state) {
  return selectOptionByAttribute(request->node, u"pclid", static_cast<SHORT>(state));
}

HRESULT ChosenPclId(UIREQUEST* request, SHORT* chosen) { return getPclId(UiSelectedOption(request->node), chosen); }

// The slots as an array of kinds, read and written back in one piece.
struct Slots {
  DWORD kind[kOutputSlots + 1] = {};  // index 1 to 20

  explicit Slots(const DWORD* config) {
    for (int s = 1; s <= kOutputSlots; ++s) kind[s] = GetOutputSlot(config, s);
  }
  void Store(DWORD* config) const {
    for (int s = 1; s <= kOutputSlots; ++s) SetOutputSlot(config, s, kind[s]);
  }
  void Fill(int first, int last, DWORD k) {
    for (int s = first; s <= last; ++s) kind[s] = k;
  }
  // Slots 2-6 move down one place; slot 6 empties.
  void ShiftDownFromTwo() {
    for (int s = 1; s <= 5; ++s) kind[s] = kind[s + 1];
    kind[6] = kNone;
  }
  bool Holds(DWORD k) const {
    for (int s = 1; s <= kOutputSlots; ++s)
      if (kind[s] == k) return true;
    return false;
  }
};

// The common frame of the output-unit routines: get selects the "pclid" of
// `shown`, set hands the chosen "pclid" (on when nonzero) to `change` with
// the slots and the type-82 flags, stores both back and answers 1. Without
// the type-82 record a get shows 0 and a set changes nothing.
template <typename Shown, typename Change>
HRESULT OutputRequest(UIREQUEST* request, Shown shown, Change change) {
  PCLUIDATA* context = RequestContext(request);
  WORD* flags = RequestOptValue(request, kOutputUnitsType);
  if (request->direction == UIREQ_GET) {
    const DWORD value = flags != nullptr ? shown(Slots(context->installedConfig), static_cast<DWORD>(*flags)) : 0;
    return GetByPclId(request, static_cast<WORD>(value));
  }
  if (request->direction != UIREQ_SET) return E_INVALIDARG;
  SHORT chosen = 0;
  if (flags != nullptr && ChosenPclId(request, &chosen) == 0) {
    Slots slots(context->installedConfig);
    DWORD f = *flags;
    change(context, slots, f, chosen != 0);
    slots.Store(context->installedConfig);
    *flags = static_cast<WORD>(f);
  }
  setApply(request);
  return UIREQ_NOT_DONE;
}

}  // namespace

DWORD GetOutputSlot(const DWORD* config, int slot) {
  if (slot < 1 || slot > kOutputSlots) return 0;
  if (slot <= 6) return (config[0] >> (14 + 3 * (slot - 1))) & 7;
  if (slot <= 16) return (config[1] >> (3 * (slot - 7))) & 7;
  return (config[2] >> (3 * (slot - 17))) & 7;
}

void SetOutputSlot(DWORD* config, int slot, DWORD kind) {
  if (slot < 1 || slot > kOutputSlots) return;
  int word = 2;
  int shift = 3 * (slot - 17);
  if (slot <= 6) {
    word = 0;
    shift = 14 + 3 * (slot - 1);
  } else if (slot <= 16) {
    word = 1;
    shift = 3 * (slot - 7);
  }
  config[word] = (config[word] & ~(7u << shift)) | ((kind & 7) << shift);
}

HRESULT doInstalledInput(UIREQUEST* request, WORD kind) {
  const InputRow* row = nullptr;
  for (const InputRow& r : kInputs)
    if (r.kind == kind) row = &r;
  // An input kind without a field in the configuration (kind 6): nothing to
  // show and nothing to store.
  if (row == nullptr) return request->direction == UIREQ_GET || request->direction == UIREQ_SET ? UIREQ_DONE
                                                                                                 : E_INVALIDARG;
  PCLUIDATA* context = RequestContext(request);
  WORD* mirror = RequestOptValue(request, kInstalledInputType);
  if (request->direction == UIREQ_GET)
    return GetByPclId(request, mirror != nullptr ? (context->installedConfig[0] >> row->shift) & 3 : 0);
  if (request->direction != UIREQ_SET) return E_INVALIDARG;
  SHORT chosen = 0;
  if (mirror != nullptr && ChosenPclId(request, &chosen) == 0) {
    const DWORD state = static_cast<DWORD>(chosen) & 3;
    context->installedConfig[0] = (context->installedConfig[0] & ~(3u << row->shift)) | (state << row->shift);
    *mirror = static_cast<WORD>(state != 0 ? (*mirror | Bit(row->mirrorBit)) : (*mirror & ~Bit(row->mirrorBit)));
  }
  setApply(request);
  return UIREQ_NOT_DONE;
}

namespace {

// An input source kept in word 0 at `shift` (`mask` wide) and mirrored in
// one bit of the type-24 value.
HRESULT InstalledSourceBits(UIREQUEST* request, int shift, DWORD mask, int mirrorBit) {
  PCLUIDATA* context = RequestContext(request);
  WORD* mirror = RequestOptValue(request, kInstalledInputType);
  if (request->direction == UIREQ_GET)
    return GetByPclId(request, mirror != nullptr ? (context->installedConfig[0] >> shift) & mask : 0);
  if (request->direction != UIREQ_SET) return E_INVALIDARG;
  SHORT chosen = 0;
  if (mirror != nullptr && ChosenPclId(request, &chosen) == 0) {
    const DWORD state = static_cast<DWORD>(chosen) & mask;
    context->installedConfig[0] = (context->installedConfig[0] & ~(mask << shift)) | (state << shift);
    *mirror = static_cast<WORD>(state != 0 ? (*mirror | Bit(mirrorBit)) : (*mirror & ~Bit(mirrorBit)));
  }
  setApply(request);
  return UIREQ_NOT_DONE;
}

// A model option: the record's value shown as 0 or 1, stored as 1 for a
// nonzero "pclid".
HRESULT ModelOption(UIREQUEST* request, WORD type) {
  WORD* field = RequestOptValue(request, type);
  if (request->direction == UIREQ_GET) return GetByPclId(request, field != nullptr && *field != 0 ? 1 : 0);
  if (request->direction != UIREQ_SET) return E_INVALIDARG;
  SHORT chosen = 0;
  if (field != nullptr && ChosenPclId(request, &chosen) == 0) *field = chosen != 0 ? 1 : 0;
  setApply(request);
  return UIREQ_DONE;
}

}  // namespace

HRESULT doInstalledSourceKind8(UIREQUEST* request) { return InstalledSourceBits(request, 11, 1, 4); }

HRESULT doInstalledSourceKind3(UIREQUEST* request) { return InstalledSourceBits(request, 12, 3, 3); }

HRESULT doInstalledDuplexUnit(UIREQUEST* request) {
  PCLUIDATA* context = RequestContext(request);
  WORD* unit = RequestOptValue(request, kDuplexUnitType);
  const WORD* caps = RequestOptValue(request, kModelCapsType);
  const bool present = unit != nullptr && caps != nullptr;
  if (request->direction == UIREQ_GET) return GetByPclId(request, present ? *unit : 0);
  if (request->direction != UIREQ_SET) return E_INVALIDARG;
  SHORT chosen = 0;
  if (present && ChosenPclId(request, &chosen) == 0) {
    *unit = chosen != 0 ? static_cast<WORD>(*caps & 3) : 0;
    context->installedConfig[0] = (context->installedConfig[0] & ~Bit(10)) | ((static_cast<DWORD>(chosen) & 1) << 10);
  }
  setApply(request);
  return UIREQ_DONE;
}

HRESULT doInstalledModelOption1(UIREQUEST* request) { return ModelOption(request, kModelOption1Type); }

HRESULT doInstalledModelOption2(UIREQUEST* request) { return ModelOption(request, kModelOption2Type); }

HRESULT doInstalledOutputUnit(UIREQUEST* request, WORD kind) {
  // The slot a unit of this kind is shown from and put into.
  const int slot = kind;
  return OutputRequest(
      request, [slot](const Slots& s, DWORD) { return s.kind[slot]; },
      [kind](PCLUIDATA* context, Slots& s, DWORD& f, bool on) {
        if (on) {
          if (kind == 1 && s.kind[1] == kNone) {
            s.kind[1] = kStacker;
            f |= Bit(0);
          } else if (s.kind[2] != kNone) {
            if (kind == 3 && s.kind[3] == kNone) {
              s.kind[3] = kStacker;
              f |= Bit(2);
            } else if (kind == 6 && s.kind[6] == kNone) {
              s.kind[6] = kStacker;
              f |= Bit(9);
            }
          } else if (s.kind[1] == kHighCapacity && !HasRule(context, kRuleUnitInFront)) {
            s.kind[1] = kStacker;
            s.kind[2] = kHighCapacity;
            f = (f & ~Bit(11)) | Bit(0) | Bit(12);
          } else if (s.kind[1] != kFinisher && s.kind[1] != kHighCapacity && kind != 2) {
            // Nothing can take the unit.
          } else {
            s.kind[2] = kStacker;
            f |= Bit(1);
          }
          return;
        }
        if (kind == 6 && s.kind[6] == kStacker) {
          s.kind[6] = kNone;
          f &= ~Bit(9);
        } else if (kind == 3 && s.kind[3] == kStacker) {
          s.kind[3] = kNone;
          f &= ~Bit(2);
        } else if (kind == 2 && s.kind[2] == kStacker) {
          s.kind[2] = kNone;
          f &= ~Bit(1);
        } else if (kind == 1 && s.kind[1] == kStacker) {
          if (s.kind[2] == kMailbox) {
            s.ShiftDownFromTwo();
            f = (f & ~(Bit(9) | Bit(10))) | Bit(4);
          } else if (s.kind[2] == kHighCapacity) {
            s.kind[1] = kHighCapacity;
            s.kind[2] = kNone;
            f = (f & ~(Bit(0) | Bit(12))) | Bit(11);
          } else {
            s.kind[1] = kNone;
            f &= ~Bit(0);
          }
        }
      });
}

HRESULT doInstalledMailbox(UIREQUEST* request, WORD kind) {
  return OutputRequest(
      request,
      [kind](const Slots& s, DWORD f) -> DWORD {
        if (kind == 1) {
          if ((f & Bit(10)) != 0) return s.kind[2];
          return s.kind[1] == kMailbox ? s.kind[1] : kNone;
        }
        return (f & Bit(10)) != 0 ? kNone : s.kind[6];
      },
      [kind](PCLUIDATA* context, Slots& s, DWORD& f, bool on) {
        if (on) {
          if (s.kind[1] == kNone) {
            s.Fill(1, 5, kMailbox);
            f |= Bit(4);
          } else if (s.kind[2] != kNone) {
            if (s.kind[6] == kNone) {
              s.Fill(6, 10, kMailbox);
              f |= Bit(8);
            }
          } else if (HasRule(context, kRuleMailboxBeforeUnit) && s.kind[1] == kHighCapacity) {
            s.Fill(1, 5, kMailbox);
            s.kind[6] = kHighCapacity;
            f = (f & ~Bit(11)) | Bit(4) | Bit(13);
          } else {
            s.Fill(2, 6, kMailbox);
            f |= Bit(10);
          }
          return;
        }
        if (s.kind[10] != kNone) {
          s.Fill(6, 10, kNone);
          f &= ~Bit(8);
          return;
        }
        if (kind != 1) return;
        if (s.kind[6] == kMailbox) {
          s.Fill(2, 6, kNone);
          f &= ~Bit(10);
        }
        if (s.kind[6] == kStacker) {
          s.kind[1] = kStacker;
          s.Fill(2, 6, kNone);
          f = (f & ~(Bit(4) | Bit(9))) | Bit(0);
        }
        if (s.kind[6] == kHighCapacity) {
          s.kind[1] = kHighCapacity;
          s.Fill(2, 6, kNone);
          f = (f & ~(Bit(4) | Bit(13))) | Bit(11);
        }
        if (s.kind[6] == kNone && s.kind[1] == kMailbox) {
          s.Fill(1, 5, kNone);
          f &= ~Bit(4);
        }
      });
}

HRESULT doInstalledOutputKind4(UIREQUEST* request) {
  return OutputRequest(
      request, [](const Slots& s, DWORD) { return s.Holds(kHighCapacity) ? kHighCapacity : kNone; },
      [](PCLUIDATA* context, Slots& s, DWORD& f, bool on) {
        if (on) {
          if (HasRule(context, kRuleUnitInFront)) {
            if (s.kind[1] == kNone) {
              s.kind[1] = kHighCapacity;
              f |= Bit(11);
            } else if (s.kind[1] == kStacker) {
              s.kind[1] = kHighCapacity;
              s.kind[2] = kStacker;
              f = (f & ~Bit(0)) | Bit(1) | Bit(11);
            } else if (s.kind[1] == kMailbox) {
              s.kind[1] = kHighCapacity;
              s.Fill(2, 6, kMailbox);
              f = (f & ~Bit(4)) | Bit(10) | Bit(11);
            }
          } else if (s.kind[1] == kNone || s.kind[1] == kStacker) {
            s.kind[1] = kHighCapacity;
            s.kind[2] = kHighCapacity;
            f |= Bit(12);
          } else {
            s.kind[6] = kHighCapacity;
            f |= Bit(13);
          }
          return;
        }
        if (s.kind[6] == kHighCapacity) {
          s.kind[6] = kNone;
          f &= ~Bit(13);
        } else if (s.kind[1] == kHighCapacity) {
          if (s.kind[2] == kMailbox) {
            s.ShiftDownFromTwo();
            f = (f & ~(Bit(10) | Bit(11))) | Bit(4);
          } else if (s.kind[2] != kNone) {
            s.kind[1] = kNone;
            s.kind[2] = kNone;
            f &= ~(Bit(1) | Bit(11) | Bit(12));
          } else {
            s.kind[1] = kNone;
            f &= ~Bit(11);
          }
        }
      });
}

HRESULT doFinisherOptions(UIREQUEST* request) {
  return OutputRequest(
      request, [](const Slots& s, DWORD) { return s.Holds(kFinisher) ? kFinisher : kNone; },
      [](PCLUIDATA* context, Slots& s, DWORD& f, bool on) {
        if (on) {
          if (s.kind[1] == kNone) {
            s.kind[1] = kFinisher;
            f |= Bit(3);
          } else if (HasRule(context, kRuleUnitInFront)) {
            if (s.kind[1] == kStacker) {
              s.kind[1] = kFinisher;
              s.kind[2] = kStacker;
              f |= Bit(1) | Bit(3);
            }
          } else {
            s.kind[2] = s.kind[1];
            s.kind[1] = kFinisher;
            f |= Bit(1) | Bit(3);
          }
          return;
        }
        if (s.kind[1] != kFinisher) return;
        if (s.kind[2] == kStacker) {
          s.kind[1] = kStacker;
          s.kind[2] = kNone;
          f = (f & ~(Bit(1) | Bit(3))) | Bit(0);
        } else {
          s.kind[1] = kNone;
          f &= ~(Bit(0) | Bit(3));
        }
      });
}
