// The job and page records of the recorded stream built from the job's
// PCLDEVMODE copy and the PDEV: the job ticket (112) and job limits (116) of
// the first page, the kept option records (117) and each page's set-up (106).
#include <cstring>

#include "pclrender/ddi/pdev/pjl.h"
#include "pclrender/record/temfdoc_impl.h"

namespace {

// Item ids of the job ticket, the job limits and the page set-up.
enum TEMFITEMID : DWORD {
  // The numbers go into the stream as they stand. temfdoc_services.cpp keeps its own constants for
  // the ids it reads (1, 3 to 8, 11, 21, 22 and 28), so a value changed here has to change there
  // too.
  kItemOrientation = 1,
  kItemUsedPaper = 2,
  kItemPrintable = 3,
  kItemPage = 4,
  kItemCopies = 5,
  kItemSource = 6,
  kItemResolution = 7,
  kItemColour = 8,
  kItemDuplex = 9,
  kItemCollate = 10,
  kItemMedia = 11,
  kItemNupFrames = 12,
  kItemPageEnds = 14,
  kItemReverse = 15,
  kItemInstructions = 16,
  kItemNup = 17,
  kItemPoster = 18,
  kItemBooklet = 19,
  kItemQuality = 21,
  kItemSourceTray = 24,
  kItemOutputBin = 25,
  kItemPosterTiles = 26,
  kItemLayout = 27,  // twice in the ticket: n-up resolution, then page layout
  kItemQualitySub = 29,
  kItemOption26 = 30,
  kItemDelay = 31,
  kItemAlways = 36,
  kItemOption74 = 37,
  kItemCorrection = 38,
  kItemPlane = 39,
  kItemIdentity = 40,
  kItemDocument = 41,
  kItemSmoothing = 45,
  kItemDuplexLimit = 47,
  kItemOption76 = 48,
  kItemHandDuplex = 49,
  kItemFitPaper = 53,
};
constexpr DWORD kNoLimit = 9999;
constexpr DWORD kTicketHead = 64;
constexpr DWORD kLimitsHead = 16;
// Must agree with the head size in temfdoc_services.cpp, which refuses a record whose size is
// below 20 and ends its item walk at once if the first item's offset is below 20.
constexpr DWORD kSetupHead = 20;
constexpr DWORD kTicketVersion = 2;
constexpr float kPosterOverlap = 0.25f;
// The tray entry word that marks a source chosen by media type.
constexpr SHORT kTrayByMedia = 7;
constexpr BYTE kTrayCodes = 11;
// The longest document name the ticket carries, in ANSI bytes.
constexpr DWORD kDocNameBytes = 27;

// Copies the bit pattern rather than converting the number, so 0.25f gives 0x3E800000 and not 0.
DWORD FloatBits(float value) {
  DWORD bits;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

// Item 11 of the other languages: one item per tray chosen by media type.
void AddMediaItems(TEMFRECBUF* rec, const PDEV* pdev, const PCLDEVMODE* dm) {
  // In the metafile language there is exactly one item 11, taken from slot 0 whatever the tray
  // settings say.
  if (pdev->bPdl == kPdlMetafile) {
    TemfAddItem(rec, kItemMedia, dm->trayMediaAttr[0]);
    return;
  }
  if (dm->autoSelectSource == 0) return;
  for (int i = 0; i < kPclTraySlots; ++i) {
    // Both conditions must hold, so the number of items can be anything from none to
    // kPclTraySlots, in slot order. ComparePageSetups compares the whole list, order included.
    if (dm->trayIds[i] == kTrayByMedia && dm->trayMedia[i] < kTrayCodes) {
      TemfAddItem(rec, kItemMedia, dm->trayMediaAttr[i]);
    }
  }
}

DWORD ResolutionCode(WORD dpi) {
  switch (dpi) {
    case 600: return 4;
    case 1200: return 6;
    default: return 2;
  }
}

// Splits the pages per sheet into two factors, for example 6 into 3 and 2. A count that is not in
// the table keeps the preset 1 by `pages`, so the product equals the page count either way.
void NupGrid(DWORD pages, DWORD* first, DWORD* second) {
  struct Grid {
    DWORD pages, first, second;
  };
  static constexpr Grid kGrids[] = {{2, 1, 2}, {3, 1, 3},  {4, 2, 2},  {6, 3, 2},
                                    {8, 4, 2}, {9, 3, 3},  {12, 4, 3}, {16, 4, 4}};
  *first = 1;
  *second = pages;
  for (const Grid& grid : kGrids) {
    if (grid.pages == pages) {
      *first = grid.first;
      *second = grid.second;
    }
  }
}

// The n-up, poster and booklet parts are tested independently, and one job may add items of more
// than one of them.
void AddLayoutItems(TEMFRECBUF* rec, const PDEV* pdev, const PCLDEVMODE* dm) {
  if (pdev->bPagesPerSheet >= 2) {
    const DWORD layout[] = {ResolutionCode(pdev->wResolution), 0, 0};
    TemfAddItemWords(rec, kItemLayout, layout, 3);
    TemfAddItem(rec, kItemNupFrames, dm->nupBorders);
    DWORD first = 0;
    DWORD second = 0;
    NupGrid(pdev->bPagesPerSheet, &first, &second);
    const DWORD nup[] = {pdev->bPagesPerSheet, first, second, 0, pdev->bNupOrder};
    TemfAddItemWords(rec, kItemNup, nup, 5);
  }
  if (dm->posterSize != 0) {
    // Poster size 2 gives 3 by 3 tiles, 3 gives 4 by 4, and any other non-zero value 2 by 2. The
    // tile count that follows is the square: 9, 16 or 4.
    const DWORD side = dm->posterSize == 2 ? 3 : dm->posterSize == 3 ? 4 : 2;
    const DWORD poster[] = {side, side, FloatBits(kPosterOverlap), dm->posterSub4};
    TemfAddItemWords(rec, kItemPoster, poster, 4);
    const DWORD tiles[] = {side * side, dm->posterSub6};
    TemfAddItemWords(rec, kItemPosterTiles, tiles, 2);
  }
  if (dm->pageLayout == 1) {
    const DWORD layout[] = {2, 0, 1};
    TemfAddItemWords(rec, kItemLayout, layout, 3);
    // Written field by field because the value mixes 32-bit and 16-bit parts. The size word counts
    // the whole item: 4 for the id, 4 for the size, 4 for the sheets and 2 + 2 for the last two
    // fields make 16.
    TemfAdd32(rec, kItemBooklet);
    TemfAdd32(rec, 16);
    TemfAdd32(rec, dm->sheetsPerBundle);
    TemfAdd16(rec, dm->foldMark);
    TemfAdd16(rec, dm->bindingEdge == 1 ? 7 : 6);
  }
}

// The document name after its last backslash, in the ANSI code page, made
// safe for PJL; empty when StartDoc had none.
std::vector<BYTE> DocumentNameBytes(const PDEV* pdev) {
  if (pdev->pwszDocName == nullptr) return {};
  LPCWSTR name = pdev->pwszDocName;
  for (LPCWSTR at = name; *at != 0; ++at) {
    // Moves on at each backslash, so "a\b\c" ends at "c". A name that ends in a backslash leaves
    // an empty string, which still yields one NUL byte and therefore an item 41.
    if (*at == u'\\') name = at + 1;
  }
  char text[kDocNameBytes + 1] = {};
  ULONG written = 0;
  const ULONG units = static_cast<ULONG>(std::char_traits<char16_t>::length(name));
  EngUnicodeToMultiByteN(text, kDocNameBytes, &written, const_cast<LPWSTR>(name), units * sizeof(WCHAR));
  // The conversion does not terminate its output, so the NUL goes after the bytes written. The cap
  // keeps the index within the 28-byte array.
  text[written < kDocNameBytes ? written : kDocNameBytes] = '\0';
  ConvertPjlString(text, sizeof text);
  return std::vector<BYTE>(text, text + std::strlen(text) + 1);
}

// One NUL-terminated string of the DEVMODE copy, made safe for PJL.
void AddPjlString(std::vector<BYTE>* out, const char* field, DWORD size) {
  // The field may fill its whole size without a NUL. The copy is one byte longer, and since the
  // conversion is given only `size`, that last NUL bounds the strlen below.
  std::vector<char> text(field, field + size);
  text.push_back('\0');
  ConvertPjlString(text.data(), size);
  // The terminator is copied too: it is what separates the strings in item 40, and an empty field
  // still takes one byte, so the later strings keep their place in the sequence.
  out->insert(out->end(), text.begin(), text.begin() + static_cast<long>(std::strlen(text.data()) + 1));
}

}  // namespace

BOOL TemfHandDuplexCapable(const PDEV* pdev) {
  return (pdev->finishCaps & (MODEL_FINISH_DUPLEX_A | MODEL_FINISH_DUPLEX_B)) != 0;
}

DWORD TemfCopiesValue(const PDEV* pdev) {
  if (pdev->bPdl == kPdlMetafile && pdev->bCollate != 0) return 1;
  // The detour through SHORT extends the sign: 0xFFFF becomes 0xFFFFFFFF, not 65535.
  return static_cast<DWORD>(static_cast<LONG>(static_cast<SHORT>(pdev->wCopies)));
}

DWORD TemfHandDuplexValue(const PDEV* pdev, const PCLDEVMODE* dm) {
  if (pdev->bPdl == kPdlMetafile) return pdev->bDuplex & 3u;
  if (pdev->bDuplex != 2 && pdev->bDuplex != 3) return 1;
  // Setting 2 differs from 3 by the bit 0x100000, which every later step leaves alone.
  DWORD value = pdev->bDuplex == 2 ? 0x110000 : 0x10000;
  if (dm->outputBin == 2) return value;
  const WORD model = dm->modelRecord.optionModel;
  if ((model == 28 || model == 29) && TemfHandDuplexCapable(pdev)) {
    // Clears 0x10000 and 0x40000 before setting 0x80000, so setting 2 ends as 0x180000 and setting
    // 3 as 0x80000. On the other branch they end as 0x150000 and 0x50000.
    value &= ~0x50000u;
    value |= 0x80000;
  } else {
    value |= 0x40000;
  }
  return value;
}

// Needs a PDEV with its DEVMODE copy. The head is laid down first and its two size fields are
// patched once the last item is in, since the item list varies in length.
void TemfBuildJobTicket(PDEV* pdev, TEMFRECBUF* rec) {
  const PCLDEVMODE* dm = pdev->pDevmode;
  const bool metafile = pdev->bPdl == kPdlMetafile;
  const bool turnDuplex = metafile && dm->dmPublic.dmDuplex != 1;
  // Changes the PDEV itself, and must come before the items: item 10 then reports 1, and
  // TemfCopiesValue returns 1 for this ticket and for page set-ups built while the flag stays set.
  if (turnDuplex) pdev->bCollate = 1;
  rec->bytes.assign(kTicketHead, 0);
  TemfPutHead(rec->bytes.data(), TEMFR_JOBTICKET, 0);
  TemfPatch32(rec, 8, kTicketVersion);
  TemfPatch32(rec, 12, metafile ? 0 : 1);
  // The name has room up to offset 56, where the size of the item list is patched in at the end.
  std::memcpy(rec->bytes.data() + 24, dm->modelName, sizeof dm->modelName);
  TemfPatch32(rec, 60, kTicketHead);
  AddMediaItems(rec, pdev, dm);
  if ((dm->modelRecord.colorCaps & 0x48) != 0) TemfAddItem(rec, kItemColour, pdev->fColour != 0 ? 2 : 1);
  AddLayoutItems(rec, pdev, dm);
  TemfAddItem(rec, kItemReverse, dm->reverseOrder);
  TemfAddItem(rec, kItemCollate, pdev->bCollate);
  TemfAddItem(rec, kItemOption74, turnDuplex ? 1 : dm->installedOptionDcd74);
  TemfAddItem(rec, kItemDelay, dm->printDelay);
  TemfAddItem(rec, kItemPlane, dm->colorPlaneOption);
  TemfAddItem(rec, kItemSmoothing, dm->imageSmoothing);
  if (dm->installedOptionDcd76 != 0) TemfAddItem(rec, kItemOption76, dm->installedOptionDcd76);
  const std::vector<BYTE> name = DocumentNameBytes(pdev);
  if (!name.empty()) TemfAddItemBytes(rec, kItemDocument, name.data(), static_cast<DWORD>(name.size()));
  std::vector<BYTE> identity;
  AddPjlString(&identity, dm->accountNumber, sizeof dm->accountNumber);
  AddPjlString(&identity, dm->userName, sizeof dm->userName);
  AddPjlString(&identity, dm->computerName, sizeof dm->computerName);
  TemfAddItemBytes(rec, kItemIdentity, identity.data(), static_cast<DWORD>(identity.size()));
  TemfAddItem(rec, kItemCopies, TemfCopiesValue(pdev));
  // A duplex unit gets the plain setting. Without one, a model capable of duplex by hand gets the
  // coded value plus item 49, and any other model gets no duplex item at all.
  if (dm->duplexUnit != 0) {
    TemfAddItem(rec, kItemDuplex, pdev->bDuplex);
  } else if (TemfHandDuplexCapable(pdev)) {
    TemfAddItem(rec, kItemDuplex, TemfHandDuplexValue(pdev, dm));
    TemfAddItem(rec, kItemHandDuplex, 1);
  }
  TemfAddItem(rec, kItemInstructions, dm->manualDuplexInstructions);
  TemfAddItem(rec, kItemAlways, 1);
  if (pdev->wFitPaper != 0) TemfAddItem(rec, kItemFitPaper, pdev->wFitPaper);
  // Where the page-end values lie in a metafile-language record 106: the
  // value fields of its first eight items.
  TemfAdd32(rec, kItemPageEnds);
  // 8 bytes of id and size, 4 for the count and eight pairs of 2 + 2 bytes make 44.
  TemfAdd32(rec, 44);
  TemfAdd32(rec, 8);
  // Each pair is a value's length and its offset in record 106. The first value lies at 20 + 8 =
  // 28 (record head, item head), and items with one 4-byte value are 12 bytes apart, so the eighth
  // is at 28 + 7 * 12 = 112.
  for (WORD offset = 28; offset <= 112; offset = static_cast<WORD>(offset + 12)) {
    TemfAdd16(rec, 4);
    TemfAdd16(rec, offset);
  }
  TemfAddEndItem(rec);
  const DWORD size = static_cast<DWORD>(rec->bytes.size());
  TemfPatch32(rec, 4, size);
  TemfPatch32(rec, 56, size - kTicketHead);
}

void TemfBuildJobLimits(const PDEV* pdev, TEMFRECBUF* rec) {
  const PCLDEVMODE* dm = pdev->pDevmode;
  rec->bytes.assign(kLimitsHead, 0);
  TemfPutHead(rec->bytes.data(), TEMFR_JOBLIMITS, 0);
  TemfPatch32(rec, 12, kLimitsHead);
  if (pdev->bPdl == kPdlMetafile) {
    TemfAddItem(rec, kItemCopies, kNoLimit);
    if (TemfHandDuplexCapable(pdev)) {
      TemfAddItem(rec, kItemSourceTray, dm->sourceTrayCode != 0 ? 10 : 11);
      TemfAddItem(rec, kItemOutputBin, dm->outputBinCode != 0 ? 10 : 11);
    }
    TemfAddItem(rec, kItemDuplexLimit, 1);
  } else {
    // These bits come from the model record in the DEVMODE copy, while TemfHandDuplexCapable tests
    // the PDEV's own finishCaps.
    const WORD caps = dm->modelRecord.finishCaps;
    if ((caps & 0x0003) != 0) TemfAddItem(rec, kItemDuplex, 0);
    // A job that is to be printed duplex by hand on a capable model carries neither a copies nor a
    // collate limit.
    if (!TemfHandDuplexCapable(pdev) || pdev->bDuplex == 1) {
      TemfAddItem(rec, kItemCopies, kNoLimit);
      if ((caps & 0x0004) != 0) TemfAddItem(rec, kItemCollate, kNoLimit);
    }
    TemfAddItem(rec, kItemDuplexLimit, 0xFFFFFFFF);
  }
  TemfAddEndItem(rec);
  const DWORD size = static_cast<DWORD>(rec->bytes.size());
  TemfPatch32(rec, 4, size);
  TemfPatch32(rec, 8, size - kLimitsHead);
}

void TemfBuildPageSetup(const PDEV* pdev, DWORD page, TEMFRECBUF* rec) {
  const PCLDEVMODE* dm = pdev->pDevmode;
  const PAGEFORMAT& pf = pdev->pfPage;
  const bool metafile = pdev->bPdl == kPdlMetafile;
  rec->bytes.assign(kSetupHead, 0);
  TemfPutHead(rec->bytes.data(), TEMFR_PAGESETUP, 0);
  TemfPatch32(rec, 8, page);
  // Offset of the first item, from which the item walk in temfdoc_services.cpp starts.
  TemfPatch32(rec, 16, kSetupHead);
  if (metafile) {
    // The page-end values of record 115, which a reader may copy here.
    static constexpr DWORD kPageEndIds[] = {28, 32, 33, 34, 35, 42, 43, 44};
    // These eight must stay the first items, each with a single 32-bit value, because item 14 of
    // the job ticket gives their offsets as fixed numbers.
    for (DWORD id : kPageEndIds) TemfAddItem(rec, id, 0);
  }
  // Has to come before items 3 and 4: NormalizePageSetup swaps their values only once it has seen
  // a landscape orientation. The sign is kept, so -2 is stored as 0xFFFFFFFE and read back as -2.
  TemfAddItem(rec, kItemOrientation, static_cast<DWORD>(static_cast<LONG>(pf.orientation)));
  TemfAddItem(rec, kItemUsedPaper, static_cast<WORD>(pf.usedPaperId));
  const LONG left = pf.leftMargin;
  const LONG top = pf.topMargin;
  // Right and bottom are one past the last printable dot: a left margin of 100 and a width of 4000
  // give 4100, where PageFormatInfo answers 4099.
  const DWORD printable[] = {static_cast<DWORD>(left), static_cast<DWORD>(top),
                             static_cast<DWORD>(left + pf.printableWidth), static_cast<DWORD>(top + pf.printableLength)};
  TemfAddItemWords(rec, kItemPrintable, printable, 4);
  // Width and length are words 2 and 3, the ones SamePageSize reads.
  const DWORD paper[] = {0, 0, static_cast<DWORD>(static_cast<LONG>(pf.paperWidth)),
                         static_cast<DWORD>(static_cast<LONG>(pf.paperLength))};
  TemfAddItemWords(rec, kItemPage, paper, 4);
  AddMediaItems(rec, pdev, dm);
  TemfAddItem(rec, kItemCopies, TemfCopiesValue(pdev));
  // With automatic selection in the other languages item 6 is left out, and only the media items
  // describe the source.
  if (metafile || dm->autoSelectSource == 0) {
    TemfAddItem(rec, kItemSource, static_cast<DWORD>(static_cast<LONG>(static_cast<SHORT>(pdev->wDefaultSource))));
  }
  TemfAddItem(rec, kItemResolution, pdev->wResolution);
  if (metafile) {
    TemfAddItem(rec, kItemQuality, pdev->printQuality);
    TemfAddItem(rec, kItemQualitySub, dm->printQualitySub3);
    TemfAddItem(rec, kItemOption26, dm->installedOptionDcd26);
    TemfAddItem(rec, kItemCorrection, dm->colorCorrection);
  } else {
    TemfAddItem(rec, kItemQuality, 1);
  }
  TemfAddEndItem(rec);
  const DWORD size = static_cast<DWORD>(rec->bytes.size());
  TemfPatch32(rec, 4, size);
  // The item bytes alone, end item included; the size at offset 4 counts the 20-byte head as well.
  TemfPatch32(rec, 12, size - kSetupHead);
}
