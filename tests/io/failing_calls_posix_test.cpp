// What comes of files when calls of the system fail: the old file or the new one, and nothing beside it.

#include "FailingCall.h"
#include "IoSupport.h"

#include "io/AccessListPosix.h"
#include "io/FileReading.h"
#include "io/NameBeside.h"
#include "io/PosixFile.h"
#include "io/Spool.h"
#include "io/WriteBehind.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>

namespace halvane::test {
namespace {

namespace fs = std::filesystem;
using testing::EndsWith;
using testing::HasSubstr;

class FailingReplacing : public testing::Test {
protected:
    FailingReplacing() { folder.write("a.xml", "old"); }

    [[nodiscard]] std::string target() const { return folder.file("a.xml"); }
    void expectOnly(std::string_view sText) const {
        EXPECT_EQ(folder.read("a.xml"), sText);
        EXPECT_EQ(filesIn(folder), 1U);
    }
    /// Replacing fails with that number while a call fails, and leaves the old file and nothing else.
    void expectFailure(FailureNumber failure, std::string_view sCall, int nError, int nSkipped = 0) const {
        SCOPED_TRACE(std::string(sCall) + " " + std::to_string(nSkipped));
        {
            const FailingCall failing(sCall, nError, FailingCall::always, nSkipped);
            const Failure told = failureOfReplacing(target());
            EXPECT_EQ(told.number(), number(failure));
            EXPECT_THAT(told.description(), testing::StartsWith(target() + ": "));
        }
        expectOnly("old");
    }
    void expectReplaced(std::string_view sCall, int nError, int nTimes = FailingCall::always,
                        int nSkipped = 0) const {
        SCOPED_TRACE(std::string(sCall) + " " + std::to_string(nSkipped));
        folder.write("a.xml", "old");
        {
            const FailingCall failing(sCall, nError, nTimes, nSkipped);
            replace(target(), "new");
        }
        expectOnly("new");
    }

    TemporaryFolder folder;
};

/// Places that know no files without a name.
class NamedReplacing : public FailingReplacing {
protected:
    /// So many times a file is opened before one is made: each look for a name beside the target.
    static constexpr int nLooks = 8;

private:
    FailingCall failing_{"open unnamed", EOPNOTSUPP};
};

TEST_F(NamedReplacing, WritesAFileBesideTheTargetFromTheBeginning) {
    const auto pFile = io::ReplacingFile::create(target());
    EXPECT_EQ(folder.read(".a.xml.1.tmp"), "");
    pFile->write("new");
    EXPECT_EQ(folder.read("a.xml"), "old");
    EXPECT_EQ(pFile->commit(io::Durability::OnDisk), "");
    expectOnly("new");
}

TEST_F(NamedReplacing, RemovesTheFileBesideTheTargetThatIsNotCommitted) {
    io::ReplacingFile::create(target())->write("half");
    expectOnly("old");
}

TEST_F(NamedReplacing, RemovesTheFileThatCannotTakeTheTargetsPlace) {
    expectFailure(FailureNumber::DeviceIo, "rename", EIO);
    expectFailure(FailureNumber::DeviceIo, "close", EDQUOT);
    expectFailure(FailureNumber::PathFileAccess, "fchmod", EPERM);
}

TEST_F(NamedReplacing, TellsWhyAFileCannotBeMade) {
    expectFailure(FailureNumber::PathFileAccess, "open", EACCES, nLooks);
    expectFailure(FailureNumber::DeviceIo, "open", ENOSPC, nLooks);
}

TEST_F(NamedReplacing, TakesAnotherNameThanOneThatWasTakenMeanwhile) {
    expectReplaced("open", EEXIST, 2, nLooks);
}

TEST_F(NamedReplacing, BeginsAnewWhereAnotherProcessHoldsOrRemovesTheFile) {
    expectReplaced("flock", EWOULDBLOCK, 1);
    expectReplaced("lstat", ENOENT, 1, 1); // the first looks for a symbolic link at the target
    expectReplaced("fstat", EIO, 1);
}

TEST_F(NamedReplacing, GoesOnWithoutLocks) {
    expectReplaced("flock", ENOLCK);
}

TEST_F(FailingReplacing, WritesANamedFileWhereAnOpenOneCannotBeNamedLater) {
    expectReplaced("access", ENOENT);
}

TEST_F(FailingReplacing, TellsWhyNothingCanBeWritten) {
    expectFailure(FailureNumber::DeviceIo, "write", ENOSPC);
    expectFailure(FailureNumber::PathFileAccess, "write", EROFS);
}

TEST_F(FailingReplacing, GoesOnBehindAnInterruptedWrite) {
    expectReplaced("write", EINTR, 3);
}

TEST_F(FailingReplacing, KeepsTheOldFileWhereItsRightsCannotBeKept) {
    expectFailure(FailureNumber::PathFileAccess, "fchmod", EPERM);
    expectFailure(FailureNumber::DeviceIo, "fstat", EIO);
}

TEST_F(FailingReplacing, LeavesTheOwnerWhereItCannotBeGiven) {
    expectReplaced("fchown", EPERM);
}

TEST_F(FailingReplacing, KeepsTheOldFileWhereTheNewOneGetsNoName) {
    expectFailure(FailureNumber::DeviceIo, "linkat", EIO);
    expectFailure(FailureNumber::DeviceIo, "rename", EIO);
    expectFailure(FailureNumber::DeviceIo, "close", EIO);
}

TEST_F(FailingReplacing, TakesAnotherNameThanOneThatWasTakenMeanwhile) {
    expectReplaced("linkat", EEXIST, 2);
}

TEST_F(FailingReplacing, GoesOnWithoutAnotherDescriptorForTheLock) {
    expectReplaced("dup", EMFILE);
}

TEST_F(FailingReplacing, GoesOnWithoutLocks) {
    expectReplaced("flock", ENOLCK);
}

TEST_F(FailingReplacing, TellsThatALinkCannotBeFollowed) {
    fs::create_symlink("a.xml", folder.file("link.xml"));
    {
        const FailingCall failing("readlink", EIO);
        EXPECT_EQ(failureOfReplacing(folder.file("link.xml")).description(),
                  folder.file("link.xml") + ": Input/output error");
    }
    EXPECT_EQ(folder.read("a.xml"), "old");
}

// ---- What is left beside the target

TEST_F(FailingReplacing, LeavesWhatCannotBeRemoved) {
    folder.write(".a.xml.1.tmp", "left");
    {
        const FailingCall failing("unlink", EPERM);
        replace(target(), "new");
    }
    EXPECT_EQ(folder.read("a.xml"), "new");
    EXPECT_EQ(folder.read(".a.xml.1.tmp"), "left");
}

TEST_F(FailingReplacing, LeavesWhatCannotBeLookedAt) {
    folder.write(".a.xml.1.tmp", "left");
    for (const char* pCall : {"lstat", "flock"}) {
        folder.write("a.xml", "old");
        const FailingCall failing(pCall, pCall == std::string_view("flock") ? EWOULDBLOCK : EIO);
        replace(target(), "new");
        EXPECT_EQ(folder.read("a.xml"), "new");
        EXPECT_EQ(folder.read(".a.xml.1.tmp"), "left");
    }
}

TEST_F(FailingReplacing, LeavesWhatHasTakenTheNameMeanwhile) {
    folder.write(".a.xml.1.tmp", "left");
    for (const char* pCall : {"lstat of another file", "lstat of another disk"}) {
        const FailingCall failing(pCall, 0);
        EXPECT_EQ(io::freeNameBeside(target()), folder.file(".a.xml.2.tmp"));
    }
    EXPECT_EQ(folder.read(".a.xml.1.tmp"), "left");
    EXPECT_EQ(io::freeNameBeside(target()), folder.file(".a.xml.1.tmp"));
    expectOnly("old");
}

// ---- A temporary file in the place of the target

class FailingAdoption : public FailingReplacing {
protected:
    /// A temporary file cannot take the target's place while a call fails; nothing has changed then.
    void expectNone(const std::string& sTarget, std::string_view sCall, int nError, int nSkipped = 0) const {
        SCOPED_TRACE(std::string(sCall) + " " + std::to_string(nSkipped));
        const auto pTemporary = io::TemporaryFile::create(folder.path().string());
        pTemporary->append("new");
        const std::size_t nBefore = filesIn(folder);
        {
            const FailingCall failing(sCall, nError, FailingCall::always, nSkipped);
            EXPECT_EQ(io::ReplacingFile::adopt(*pTemporary, sTarget), nullptr);
        }
        EXPECT_EQ(filesIn(folder), nBefore);
        EXPECT_EQ(folder.read("a.xml"), "old");
    }
};

TEST_F(FailingAdoption, LeavesTheTargetWhereTheFileGetsNoNameOrRights) {
    expectNone(target(), "fchmod", EPERM);
    expectNone(target(), "fchmod", EPERM, 1); // the second gives it the target's
    expectNone(target(), "linkat", EXDEV);
    expectNone(target(), "dup", EMFILE);
}

TEST_F(FailingAdoption, LeavesTheFolderWhereNoFileCanBeMade) {
    // Names beside the target are looked for first.
    expectNone(folder.file("b.xml"), "open", EACCES);
    expectNone(folder.file("b.xml"), "fstat", EIO);
}

TEST_F(FailingAdoption, NeedsNoLocks) {
    const FailingCall failing("flock", ENOLCK);
    replaceByTemporaryFile(target(), "new");
    expectOnly("new");
}

TEST_F(FailingAdoption, GivesANewFileTheDefaultPermissions) {
    const auto mask = ::umask(027);
    replaceByTemporaryFile(folder.file("b.xml"), "new");
    ::umask(mask);
    EXPECT_EQ(fs::status(folder.file("b.xml")).permissions(), static_cast<fs::perms>(0640));
}

// ---- Access lists

class FailingAccessLists : public testing::Test {
protected:
    /// What becomes of the list of a file that has none, as far as the system says.
    [[nodiscard]] io::AccessList kept(bool bWanted = true) const {
        const io::FileDescriptor file(::open(folder.file("new").c_str(), O_WRONLY | O_CREAT, 0600)); // NOLINT
        return io::keepAccessList(file, folder.write("old", ""), bWanted);
    }

    TemporaryFolder folder;
};

TEST_F(FailingAccessLists, AreNoneWhereTheSystemHasNone) {
    EXPECT_EQ(kept(), io::AccessList::None);
    for (const int nError : {ENODATA, ENOTSUP}) {
        const FailingCall failing("getxattr", nError);
        EXPECT_EQ(kept(), io::AccessList::None);
    }
}

TEST_F(FailingAccessLists, AreLostWhereTheyCannotBeRead) {
    const FailingCall failing("getxattr", EIO);
    EXPECT_EQ(kept(), io::AccessList::Lost);
}

// ---- Temporary files

TEST(FailingTemporaryFiles, HaveNoNameWhereEveryFileHasOne) {
    const TemporaryFolder folder;
    const FailingCall failing("open unnamed", EOPNOTSUPP);
    const auto pFile = io::TemporaryFile::create(folder.path().string());
    EXPECT_EQ(filesIn(folder), 0U);
    pFile->append("text");
    std::string sText(4, ' ');
    pFile->read(0, sText);
    EXPECT_EQ(sText, "text");
}

TEST(FailingTemporaryFiles, TellThePlaceWhereTheyCannotBeMade) {
    try {
        static_cast<void>(io::TemporaryFile::create("/no/such/folder"));
        ADD_FAILURE() << "made";
    } catch (const Failure& failure) {
        EXPECT_EQ(failure.number(), number(FailureNumber::DeviceIo));
        EXPECT_EQ(failure.description(), "/no/such/folder (temporary file): No such file or directory");
    }
}

TEST(FailingTemporaryFiles, ReadOnBehindAnInterruptionAndNotBehindTheirEnd) {
    const TemporaryFolder folder;
    const auto pFile = io::TemporaryFile::create(folder.path().string());
    pFile->append("text");
    std::string sText(4, ' ');
    {
        const FailingCall failing("pread", EINTR, 2);
        pFile->read(0, sText);
    }
    EXPECT_EQ(sText, "text");
    EXPECT_EQ(failureOf([&] { pFile->read(1, sText); }), number(FailureNumber::DeviceIo));
    const FailingCall failing("pread", EIO);
    EXPECT_EQ(failureOf([&] { pFile->read(0, sText); }), number(FailureNumber::DeviceIo));
}

TEST(FailingTemporaryFiles, AreWrittenAtOnceWhereNoThreadCanBeHad) {
    const TemporaryFolder folder;
    std::string sText;
    io::StringSink sink(sText);
    io::Spool spool(folder.path().string());
    spool.out().put(std::string(io::Spool::memoryLimit + 1, 'x'));
    {
        const FailingCall failing("pthread_create", EAGAIN);
        for (int n = 0; n < 100'000; ++n)
            spool.out().put("0123456789");
    }
    io::OutputBuffer out(sink, 100);
    spool.copy({io::Spool::memoryLimit + 1 + 999'980, 20}, out);
    out.flush();
    EXPECT_EQ(sText, "01234567890123456789");
}

TEST(FailingTemporaryFiles, KeepWhatIsSpooledWhereTheyCannotTakeATargetsPlace) {
    const TemporaryFolder folder;
    std::string sText;
    io::StringSink sink(sText);
    io::Spool spool(folder.path().string());
    spool.out().put(std::string(io::Spool::memoryLimit, 'x') + "the end");
    {
        const FailingCall failing("linkat", EXDEV);
        EXPECT_EQ(spool.turnInto(folder.file("a.xml"), ""), nullptr);
    }
    spool.requireWhole();
    io::OutputBuffer out(sink, 100);
    spool.copy({io::Spool::memoryLimit, 7}, out);
    out.flush();
    EXPECT_EQ(sText, "the end");
    EXPECT_NE(spool.turnInto(folder.file("a.xml"), ""), nullptr);
}

/// A file that takes nothing.
class FullFile : public io::TemporaryFile {
public:
    void append(std::string_view /*sBytes*/) override {
        throw Failure(FailureNumber::DeviceIo, "the disk is full");
    }
    void read(std::uint64_t /*nOffset*/, std::span<char> /*aBytes*/) override {}
    [[nodiscard]] std::optional<int> linkAs(const std::string& /*sPath*/, unsigned /*nMode*/) override {
        return std::nullopt;
    }
};

TEST(WritingBehind, FailsEachCallBehindTheFailureAndTakesNothing) {
    FullFile file;
    io::WriteBehind behind(file);
    constexpr std::size_t nCapacity = 10;
    auto aBytes = io::makeBufferBytes(nCapacity);
    behind.requireWhole();
    behind.append(aBytes, nCapacity, nCapacity);
    EXPECT_EQ(failureOf([&] { behind.finish(); }), number(FailureNumber::DeviceIo));
    EXPECT_EQ(failureOf([&] { behind.requireWhole(); }), number(FailureNumber::DeviceIo));
    const char* const pBefore = aBytes.get();
    EXPECT_EQ(failureOf([&] { behind.append(aBytes, nCapacity, nCapacity); }),
              number(FailureNumber::DeviceIo));
    EXPECT_EQ(aBytes.get(), pBefore);
}

// ---- Reading

TEST(FailingReading, GoesOnBehindAnInterruption) {
    const TemporaryFolder folder;
    const std::string sPath = folder.write("a.xml", "text");
    std::string sContent;
    const FailingCall failing("read", EINTR, 2);
    EXPECT_EQ(io::readFile(sPath, 100, sContent).sReason, "");
    EXPECT_EQ(sContent, "text");
}

TEST(FailingReading, TellsThePathAndTheReason) {
    const TemporaryFolder folder;
    const std::string sPath = folder.write("a.xml", "text");
    std::string sContent;
    {
        const FailingCall failing("read", EIO);
        EXPECT_EQ(io::readFile(sPath, 100, sContent).sReason, sPath + ": Input/output error");
    }
    EXPECT_EQ(io::readFile(folder.file("no.xml"), 100, sContent).sReason,
              folder.file("no.xml") + ": No such file or directory");
}

TEST(FailingReading, NeedsNoSizeBeforehand) {
    const TemporaryFolder folder;
    const std::string sLong(1'000'000, 'x');
    const std::string sPath = folder.write("a.xml", sLong);
    std::string sContent;
    const FailingCall failing("fstat", EOVERFLOW);
    EXPECT_EQ(io::readFile(sPath, sLong.size(), sContent).sReason, "");
    EXPECT_EQ(sContent, sLong);
}

TEST(FailingReading, TellsWhyNothingIsTransferred) {
    std::string sContent;
    {
        const FailingCall failing("curl_easy_init", 0);
        EXPECT_EQ(io::readUrl("http://user:secret@127.0.0.1/a", 100, sContent).sReason,
                  "http://127.0.0.1/a: the transfer library cannot be started");
    }
    constexpr int outOfMemory = 27; // of the transfer library, which says no more of it
    const FailingCall failing("curl_easy_perform", outOfMemory);
    EXPECT_EQ(io::readUrl("http://user:secret@127.0.0.1/a", 100, sContent).sReason,
              "http://127.0.0.1/a: Out of memory");
}

// ---- Failures and descriptors

TEST(PosixFailures, HaveNumbersByWhatTheSystemSays) {
    const auto numberOf = [](int nError) { return io::fileFailure(nError, "a").number(); };
    EXPECT_EQ(numberOf(ENOENT), number(FailureNumber::FileNotFound));
    for (const int nError : {EACCES, EPERM, EROFS, EISDIR, ENOTDIR, ELOOP, ENAMETOOLONG})
        EXPECT_EQ(numberOf(nError), number(FailureNumber::PathFileAccess)) << nError;
    for (const int nError : {EIO, ENOSPC, EMFILE})
        EXPECT_EQ(numberOf(nError), number(FailureNumber::DeviceIo)) << nError;
}

TEST(PosixFailures, SayWhatToDoWhereRightsAreMissing) {
    EXPECT_EQ(io::fileFailure(EROFS, "a").description(), "a: Read-only file system; choose another place");
    for (const int nError : {EACCES, EPERM})
        EXPECT_THAT(io::errorText(nError),
                    EndsWith("; change the rights of the file and its folder, or choose another place"));
    EXPECT_THAT(io::errorText(EIO), testing::Not(HasSubstr(";")));
}

bool isOpenDescriptor(int nDescriptor) {
    return ::fcntl(nDescriptor, F_GETFD) != -1; // NOLINT(*-vararg)
}

TEST(PosixDescriptors, AreClosedOnceByTheirOwner) {
    io::FileDescriptor first(::open("/dev/null", O_RDONLY)); // NOLINT(*-vararg)
    const int nFirst = first.get();
    io::FileDescriptor second(::open("/dev/null", O_RDONLY)); // NOLINT(*-vararg)
    const int nSecond = second.get();
    first = std::move(second);
    EXPECT_EQ(first.get(), nSecond);
    EXPECT_FALSE(isOpenDescriptor(nFirst));
    io::FileDescriptor& same = first;
    first = std::move(same);
    EXPECT_TRUE(isOpenDescriptor(nSecond));
    EXPECT_EQ(first.close(), 0);
    EXPECT_FALSE(isOpenDescriptor(nSecond));
    EXPECT_FALSE(first.isOpen());
    EXPECT_EQ(first.close(), 0) << "there is nothing to close";
}

TEST(PosixDescriptors, TellThatClosingFailed) {
    io::FileDescriptor file(::open("/dev/null", O_RDONLY)); // NOLINT(*-vararg)
    const FailingCall failing("close", EDQUOT);
    EXPECT_EQ(file.close(), EDQUOT);
    EXPECT_FALSE(file.isOpen());
}

} // namespace
} // namespace halvane::test
