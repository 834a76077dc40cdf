// The recorder's clips and paths: the clip selected as a clip path (written
// only when it changes), a path as EMR_BEGINPATH .. EMR_ENDPATH in whole
// pixels, and the stroke and fill bodies of recorded mode.
#include "pclrender/record/temfdraw.h"

namespace {

// A record of `count` points {x, y} after a zero bounds and the count
// (EMR_POLYLINETO, EMR_POLYBEZIERTO), each point floored to pixels plus the
// offset.
BOOL EmitPoints(PDEV* pdev, DWORD type, const POINTFIX* points, ULONG count, POINTL offset) {
  TEMFRECBUF rec = TemfRecord();
  for (int i = 0; i < 4; ++i) TemfAdd32(&rec, 0);
  TemfAdd32(&rec, count);
  for (ULONG i = 0; i < count; ++i) {
    // The points are 28.4 fixed point, and the shift rounds towards minus infinity: 40 (2.5) gives
    // 2 and -8 (-0.5) gives -1. The offset is in whole pixels, so it is added after the shift.
    TemfAdd32(&rec, static_cast<DWORD>((points[i].x >> 4) + offset.x));
    TemfAdd32(&rec, static_cast<DWORD>((points[i].y >> 4) + offset.y));
  }
  return TemfEmit(pdev, type, &rec);
}

BOOL EmitMoveTo(PDEV* pdev, LONG x, LONG y) {
  TEMFRECBUF rec = TemfRecord();
  TemfAdd32(&rec, static_cast<DWORD>(x));
  TemfAdd32(&rec, static_cast<DWORD>(y));
  return TemfEmit(pdev, EMR_MOVETOEX, &rec);
}

// A drawing record of a zero bounds only (EMR_FILLPATH and its kin).
BOOL EmitBounds(PDEV* pdev, DWORD type) {
  TEMFRECBUF rec = TemfRecord();
  for (int i = 0; i < 4; ++i) TemfAdd32(&rec, 0);
  return TemfEmit(pdev, type, &rec);
}

// Mode 5 is RGN_COPY: the path replaces the current clip instead of being combined with it.
BOOL EmitSelectClipPath(PDEV* pdev) { return TemfWriteValueRecord(pdev, EMR_SELECTCLIPPATH, 5); }

// Selects a rectangle by drawing it as a closed path, unless the same one is still selected. The
// edges are kept as DWORDs and cast back to LONG, so negative ones compare correctly.
BOOL RecordRectClip(PDEV* pdev, const RECTL& r) {
  DWORD* v = pdev->adwRecorded;
  if (v[kTemfClipSelected] != 0 && v[kTemfClipKind] == DC_RECT && static_cast<LONG>(v[kTemfClipLeft]) == r.left &&
      static_cast<LONG>(v[kTemfClipTop]) == r.top && static_cast<LONG>(v[kTemfClipRight]) == r.right &&
      static_cast<LONG>(v[kTemfClipBottom]) == r.bottom) {
    return TRUE;
  }
  // EmitPoints shifts right by 4, so whole pixels are shifted left first: 10 becomes 160 and comes
  // out as 10 again. After the move to left, top these corners leave only the top side to
  // EMR_CLOSEFIGURE.
  const POINTFIX corners[3] = {{r.left << 4, r.bottom << 4}, {r.right << 4, r.bottom << 4}, {r.right << 4, r.top << 4}};
  if (!TemfEmitBare(pdev, EMR_BEGINPATH) || !EmitMoveTo(pdev, r.left, r.top) ||
      !EmitPoints(pdev, EMR_POLYLINETO, corners, 3, POINTL{0, 0}) || !TemfEmitBare(pdev, EMR_CLOSEFIGURE) ||
      !TemfEmitBare(pdev, EMR_ENDPATH) || !EmitSelectClipPath(pdev)) {
    return FALSE;
  }
  // Set only after the records are written, so that a failed write does not make the next call
  // skip this clip as already selected.
  v[kTemfClipSelected] = 1;
  v[kTemfClipKind] = DC_RECT;
  v[kTemfClipLeft] = static_cast<DWORD>(r.left);
  v[kTemfClipTop] = static_cast<DWORD>(r.top);
  v[kTemfClipRight] = static_cast<DWORD>(r.right);
  v[kTemfClipBottom] = static_cast<DWORD>(r.bottom);
  return TRUE;
}

BOOL RecordComplexClip(PDEV* pdev, CLIPOBJ* pco) {
  DWORD* v = pdev->adwRecorded;
  if (v[kTemfClipSelected] != 0 && v[kTemfClipKind] == DC_COMPLEX && v[kTemfClipId] == pco->iUniq) return TRUE;
  PATHOBJ* path = CLIPOBJ_ppoGetPath(pco);
  if (path == nullptr) return FALSE;
  // The region of a clip path depends on the current fill mode, so alternate mode is recorded
  // before the selection. The result is held in ok because the path from CLIPOBJ_ppoGetPath
  // belongs to this function and must be deleted on failure too.
  BOOL ok = TemfRecordValue(pdev, kTemfFillMode, FP_ALTERNATEMODE) && RecordPath(pdev, path, nullptr) &&
            EmitSelectClipPath(pdev);
  EngDeletePath(path);
  if (!ok) return FALSE;
  TemfForgetClip(pdev);
  v[kTemfClipSelected] = 1;
  v[kTemfClipKind] = DC_COMPLEX;
  v[kTemfClipId] = pco->iUniq;
  return TRUE;
}

// The fill mode of the options (winding or alternate).
DWORD FillModeOf(FLONG options) { return (options & FP_WINDINGMODE) != 0 ? 2 : 1; }

// The clip, the path and the drawing record of a stroke or fill, and the
// drawing page flag.
BOOL FinishPath(PDEV* pdev, CLIPOBJ* pco, PATHOBJ* ppo, DWORD type) {
  // The clip has to come first: RecordClip may write a path bracket of its own, which would
  // replace the path meant for the drawing record.
  if (!RecordClip(pdev, pco) || !RecordPath(pdev, ppo, nullptr) || !EmitBounds(pdev, type)) return FALSE;
  TemfSetPageFlags(pdev, kTemfFlagDrawing);
  return TRUE;
}

}  // namespace

BOOL RecordClip(PDEV* pdev, CLIPOBJ* pco) {
  if (!TemfEnsurePage(pdev)) return FALSE;
  if (pco == nullptr || pco->iDComplexity == DC_TRIVIAL) {
    if (pdev->adwRecorded[kTemfClipSelected] == 0) return TRUE;
    // A region size of 0 with mode 5 (RGN_COPY) carries no region and puts back the default clip.
    TEMFRECBUF rec = TemfRecord();
    TemfAdd32(&rec, 0);
    TemfAdd32(&rec, 5);
    TemfAdd32(&rec, 0);
    if (!TemfEmit(pdev, EMR_EXTSELECTCLIPRGN, &rec)) return FALSE;
    TemfForgetClip(pdev);
    return TRUE;
  }
  if (pco->iDComplexity == DC_RECT) return RecordRectClip(pdev, pco->rclBounds);
  return RecordComplexClip(pdev, pco);
}

BOOL RecordPath(PDEV* pdev, PATHOBJ* ppo, const POINTL* offset) {
  if (!TemfEnsurePage(pdev)) return FALSE;
  if (ppo == nullptr) return FALSE;
  const POINTL at = offset != nullptr ? *offset : POINTL{0, 0};
  if (!TemfEmitBare(pdev, EMR_BEGINPATH)) return FALSE;
  PATHOBJ_vEnumStart(ppo);
  BOOL more = TRUE;
  while (more) {
    PATHDATA pd{};
    // PATHOBJ_bEnum returns FALSE together with the last batch, so that batch is still recorded
    // before the loop ends.
    more = PATHOBJ_bEnum(ppo, &pd);
    if (pd.pptfx == nullptr && pd.count == 0 && pd.flags == 0) break;  // no batch at all
    const POINTFIX* points = pd.pptfx;
    ULONG count = pd.count;
    // The first point of a new subpath is its start and becomes the move. A batch that continues a
    // subpath has no such point and goes on from the current position.
    if ((pd.flags & PD_BEGINSUBPATH) != 0 && count > 0) {
      if (!EmitMoveTo(pdev, (points[0].x >> 4) + at.x, (points[0].y >> 4) + at.y)) return FALSE;
      ++points;
      --count;
    }
    const bool beziers = (pd.flags & PD_BEZIERS) != 0;
    // Each curve takes two control points and an end point. A starting batch of 7 points leaves 6,
    // two curves; one of 6 leaves 5 and is refused.
    if (beziers && count % 3 != 0) {
      EngSetLastError(ERROR_INVALID_PARAMETER);
      return FALSE;
    }
    if (!EmitPoints(pdev, beziers ? EMR_POLYBEZIERTO : EMR_POLYLINETO, points, count, at)) return FALSE;
    // A subpath may span several batches, so it is closed only at the batch that ends it.
    if ((pd.flags & PD_ENDSUBPATH) != 0 && (pd.flags & PD_CLOSEFIGURE) != 0 &&
        !TemfEmitBare(pdev, EMR_CLOSEFIGURE)) {
      return FALSE;
    }
  }
  return TemfEmitBare(pdev, EMR_ENDPATH);
}

BOOL TemfStrokePath(PDEV* pdev, SURFOBJ*, PATHOBJ* ppo, CLIPOBJ* pco, XFORMOBJ* pxo, BRUSHOBJ* pbo,
                    POINTL* pptlBrushOrg, LINEATTRS* plineattrs, MIX mix) {
  if (!TemfEnsurePage(pdev)) return FALSE;
  if (pbo == nullptr) return TRUE;
  if (!TemfRecordMix(pdev, mix) || !TemfRecordBrushOrigin(pdev, pptlBrushOrg) ||
      !RecordPen(pdev, pxo, pbo, plineattrs)) {
    return FALSE;
  }
  return FinishPath(pdev, pco, ppo, EMR_STROKEPATH);
}

BOOL TemfFillPath(PDEV* pdev, SURFOBJ*, PATHOBJ* ppo, CLIPOBJ* pco, BRUSHOBJ* pbo, POINTL* pptlBrushOrg, MIX mix,
                  FLONG flOptions) {
  if (!TemfEnsurePage(pdev)) return FALSE;
  if (pbo == nullptr) return TRUE;
  if (!TemfRecordValue(pdev, kTemfFillMode, FillModeOf(flOptions)) || !TemfRecordMix(pdev, mix) ||
      !TemfRecordBrushOrigin(pdev, pptlBrushOrg)) {
    return FALSE;
  }
  // FALSE from RecordBrush skips the fill but still reports success.
  if (!RecordBrush(pdev, pbo)) return TRUE;
  return FinishPath(pdev, pco, ppo, EMR_FILLPATH);
}

BOOL TemfStrokeAndFillPath(PDEV* pdev, SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, XFORMOBJ* pxo,
                           BRUSHOBJ* pboStroke, LINEATTRS* plineattrs, BRUSHOBJ* pboFill, POINTL* pptlBrushOrg,
                           MIX mixFill, FLONG flOptions) {
  if (!TemfEnsurePage(pdev)) return FALSE;
  if (pboStroke == nullptr) {
    static_cast<void>(TemfFillPath(pdev, pso, ppo, pco, pboFill, pptlBrushOrg, mixFill, flOptions));
    return TRUE;
  }
  if (pboFill == nullptr) {
    // The call has no mix for the stroke, so R2_COPYPEN (0x0D) is used in both bytes;
    // TemfRecordMix turns it into background mode 2 and ROP2 13.
    static_cast<void>(TemfStrokePath(pdev, pso, ppo, pco, pxo, pboStroke, pptlBrushOrg, plineattrs, 0x0D0D));
    return TRUE;
  }
  if (!TemfRecordValue(pdev, kTemfFillMode, FillModeOf(flOptions)) || !TemfRecordMix(pdev, mixFill) ||
      !TemfRecordBrushOrigin(pdev, pptlBrushOrg)) {
    return FALSE;
  }
  if (!RecordBrush(pdev, pboFill)) return TRUE;
  if (!RecordPen(pdev, pxo, pboStroke, plineattrs)) return FALSE;
  return FinishPath(pdev, pco, ppo, EMR_STROKEANDFILLPATH);
}
