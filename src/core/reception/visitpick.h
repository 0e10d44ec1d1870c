#pragma once
// The pick of the patient search names a visit only when the visit number belongs
// to the file: a patient without any visit comes back with the file number itself.

namespace visitpick {

// True when a patient was picked (selPid > 0) and selRid is one of its visit
// numbers (selRid div 100 = selPid).
constexpr bool isVisitOf(int selPid, int selRid) { return selPid > 0 && selRid / 100 == selPid; }

}  // namespace visitpick
