// Safeguards for the whole process, taken first thing in main().
#pragma once

namespace quorvane {

/// Puts /dev/null on each of the standard descriptors 0, 1 and 2 that is
/// closed, so that no file or socket opened later takes that number and
/// receives what is meant for standard output or error. Each is opened in
/// the direction it is not used in (0 for writing, 1 and 2 for reading):
/// using it still fails as on a closed descriptor, and nothing vanishes
/// silently. Call before anything else opens a file.
void OccupyClosedStandardFds();

/// Makes the process non-dumpable: no core file is written, and no other
/// process of the same user may attach to it or read its memory. Returns
/// false when the kernel refuses (the process runs on unprotected).
bool MakeNonDumpable();

}  // namespace quorvane
