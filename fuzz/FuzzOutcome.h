#pragma once

namespace QLMFuzz
{

// What the reader made of the last input: each target reports whether its reader took the input
// as sound. The regression driver first runs a known-good input of the target and fails when it is
// not reported sound, so a target that no longer reaches its reader (and passes every input for
// reading nothing) cannot go unnoticed.
// Each report is counted; with VELMORIN_FUZZ_TALLY set the count of sound reads and of all reads
// is printed when the process ends ("read as sound: <sound> of <all>"), and of the sound ones those
// that came with a wrong checksum the target mended first (", past a mended checksum: <n>"): only
// these show that inputs the fuzzer made reach a reader behind a checksum, as a one-byte sum lets
// an unmended input through now and then.
void ReportRead(bool sound, bool checksumMended = false);
// Forgets the last report, so a run that reports nothing counts as not sound.
void ForgetRead();
bool WasReadSound();

} // namespace QLMFuzz
