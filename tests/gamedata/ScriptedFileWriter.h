/*
 * Overrides the write, sync and rename steps of CAtomicFileWriter; the fault given at construction
 * decides which step fails, and the others go on to the base class.
 */
#pragma once

#include "gamedata/AtomicFileWriter.h"

#include <cerrno>
#include <cstddef>

namespace QLMTest
{

// A file writer that fails at a chosen step, the way a full disk or a broken file system would.
class CScriptedFileWriter : public QLMFramework::CAtomicFileWriter
{
public:
    enum EFault
    {
        FAULT_NONE,
        FAULT_INTERRUPTED_ONCE,
        FAULT_DISK_FULL_AFTER_PART,
        FAULT_WRITES_NOTHING,
        FAULT_SYNC,
        FAULT_RENAME,
    };

    explicit CScriptedFileWriter(EFault fault) : m_Fault(fault) {}

protected:
    ssize_t WriteSome(int fd, const char* data, std::size_t size) override
    {
        // Counts failed calls too, so after one EINTR the second call really writes.
        ++m_nWrites;
        if (m_Fault == FAULT_INTERRUPTED_ONCE && m_nWrites == 1)
            return Fail(EINTR);
        if (m_Fault == FAULT_WRITES_NOTHING)
            return 0;
        // The first call passes on half the bytes, 50 of 100, so a partial write precedes ENOSPC
        // on every later call.
        if (m_Fault == FAULT_DISK_FULL_AFTER_PART)
            return m_nWrites == 1 ? CAtomicFileWriter::WriteSome(fd, data, size / 2) : Fail(ENOSPC);
        return CAtomicFileWriter::WriteSome(fd, data, size);
    }
    int SyncFile(int fd) override
    {
        return m_Fault == FAULT_SYNC ? static_cast<int>(Fail(EIO)) : CAtomicFileWriter::SyncFile(fd);
    }
    int RenameFile(const char* from, const char* to) override
    {
        return m_Fault == FAULT_RENAME ? static_cast<int>(Fail(EXDEV))
                                       : CAtomicFileWriter::RenameFile(from, to);
    }

private:
    // Reports failure as POSIX calls do, with -1 and the reason in errno.
    static ssize_t Fail(int error)
    {
        errno = error;
        return -1;
    }

    EFault m_Fault;
    // Never reset, so the first-write faults happen once per writer object, not once per file.
    int m_nWrites = 0;
};

} // namespace QLMTest
