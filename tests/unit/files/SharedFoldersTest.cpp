// Saving where several users meet: a class folder shared through a group, a sticky folder that
// anyone may write, files with ACLs. A save never lets another user turn it onto a file of the
// saver's, never takes a file away from its owner, and never widens or narrows who may use a
// file. The users are made up (ChildProcess.h); the tests that need them run only as root.

#include "ChildProcess.h"
#include "SavingHelpers.h"
#include "TestPictures.h"
#include "files/BitmapEncoder.h"
#include "files/DrawingFiles.h"
#include "files/FileMessages.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace fig::test {
namespace {

namespace fs = std::filesystem;

struct stat statOf(const std::string& path)
{
    struct stat info {};
    ::lstat(path.c_str(), &info);
    return info;
}

// An extended attribute's value, or "(none)".
std::string attribute(const std::string& path, const char* name)
{
    std::vector<char> value(4096);
    const ssize_t n = ::lgetxattr(path.c_str(), name, value.data(), value.size());
    return n < 0 ? "(none)" : std::string(value.data(), std::size_t(n));
}

// An access ACL as the system stores it: version 2, then tag, permissions and id per entry.
std::string aclValue(std::initializer_list<std::tuple<std::uint16_t, std::uint16_t, std::uint32_t>> entries)
{
    std::string value = {2, 0, 0, 0};
    for (const auto& [tag, perm, id] : entries) {
        for (int i = 0; i < 2; ++i)
            value += char((tag >> (8 * i)) & 0xFF);
        for (int i = 0; i < 2; ++i)
            value += char((perm >> (8 * i)) & 0xFF);
        for (int i = 0; i < 4; ++i)
            value += char((id >> (8 * i)) & 0xFF);
    }
    return value;
}

constexpr std::uint32_t kNoId = 0xFFFFFFFF;
enum : std::uint16_t { kUserObj = 0x01, kUser = 0x02, kGroupObj = 0x04, kMask = 0x10, kOther = 0x20 };
constexpr const char* kAccessAcl = "system.posix_acl_access";
constexpr const char* kDefaultAcl = "system.posix_acl_default";

class SharedFolders : public ::testing::Test {
protected:
    TemporaryFolder root;
    const std::vector<std::uint8_t> oldBytes = encodeBitmap(halfFilledDrawing(3, 3, clRed));
    const Surface newDrawing = halfFilledDrawing(40, 40, clBlue);
    const std::vector<std::uint8_t> newBytes = encodeBitmap(newDrawing);

    void SetUp() override { ::chmod(root.path().c_str(), 0755); }

    std::string folderOf(const char* name, uid_t owner, gid_t group, mode_t mode)
    {
        const std::string path = root.file(name);
        fs::create_directory(path);
        EXPECT_EQ(::chown(path.c_str(), owner, group), 0);
        EXPECT_EQ(::chmod(path.c_str(), mode), 0);
        return path;
    }
    void fileOf(const std::string& path, uid_t owner, gid_t group, mode_t mode)
    {
        writeBytes(path, oldBytes);
        EXPECT_EQ(::chown(path.c_str(), owner, group), 0);
        EXPECT_EQ(::chmod(path.c_str(), mode), 0);
    }
};

// A link waits under the name a pupil's save will use, pointing at a drawing in the pupil's
// own private folder. Where another user may have planted it, in a folder others may write, it
// is refused, and the pupil's drawing keeps its bytes; where only the saver or the folder's
// owner could have put it there, it is followed as any link. The same holds for a link that
// stands for a folder on the way.
TEST_F(SharedFolders, LinksPlantedByAnotherUserAreNotFollowed)
{
    if (!canBecomeAnyUser())
        GTEST_SKIP() << "needs root to act as several users";
    const std::string privateFolder = folderOf("mio", kPupil.uid, kPupil.gid, 0700);
    const std::string mine = privateFolder + "/dibujo.bmp";
    const struct {
        const char* folder;
        uid_t folderOwner;
        gid_t folderGroup;
        mode_t mode;
        uid_t linkOwner;
        bool linkToFolder;
        bool followed;
    } rows[] = {
        {"sticky, anyone writes, link of another pupil", 0, 0, 01777, kOtherPupil.uid, false, false},
        {"class group writes, link of another pupil", 0, kClassGroup, 02770, kOtherPupil.uid, false, false},
        {"class group writes, link to a folder of another pupil", 0, kClassGroup, 02770, kOtherPupil.uid, true, false},
        {"sticky, anyone writes, the saver's own link", 0, 0, 01777, kPupil.uid, false, true},
        {"the other pupil's own shared folder and link", kOtherPupil.uid, kClassGroup, 02775, kOtherPupil.uid, false, true},
        {"only its owner writes, link of another user", 0, 0, 0755, kOtherPupil.uid, false, true},
    };
    int n = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.folder);
        const std::string shared = folderOf(("compartida" + std::to_string(++n)).c_str(), row.folderOwner, row.folderGroup, row.mode);
        const std::string link = shared + (row.linkToFolder ? "/clase" : "/dibujo.bmp");
        fs::create_symlink(row.linkToFolder ? privateFolder : mine, link);
        ASSERT_EQ(::lchown(link.c_str(), row.linkOwner, row.linkOwner), 0);
        fileOf(mine, kPupil.uid, kPupil.gid, 0644);
        const std::string path = shared + (row.linkToFolder ? "/clase/dibujo.bmp" : "/dibujo.bmp");
        const std::string outcome = runAs(kPupil, [&] { return saveOutcome(newDrawing, path); });
        if (row.followed) {
            EXPECT_EQ(outcome, "saved");
            EXPECT_EQ(readBytes(mine), newBytes);
        } else {
            EXPECT_EQ(outcome, path + ": no se puede guardar: " + foreignLink(link));
            EXPECT_EQ(readBytes(mine), oldBytes);
        }
        EXPECT_TRUE(fs::is_symlink(link));
        EXPECT_EQ(namesIn(privateFolder), std::vector<std::string>{"dibujo.bmp"});
    }
}

// A pupil saves over a drawing of someone outside the class that lies in the class folder and
// that the class group may write: the drawing keeps its owner, group and mode, and its owner
// can still read it, now with the new drawing.
TEST_F(SharedFolders, AnotherUsersFileInAGroupFolderKeepsItsOwner)
{
    if (!canBecomeAnyUser())
        GTEST_SKIP() << "needs root to act as several users";
    const std::string classFolder = folderOf("clase", 0, kClassGroup, 02775);
    const std::string path = classFolder + "/dibujo.bmp";
    fileOf(path, kOutsider.uid, kClassGroup, 0660);
    ASSERT_EQ(runAs(kPupil, [&] { return saveOutcome(newDrawing, path); }), "saved");
    const struct stat after = statOf(path);
    EXPECT_EQ(after.st_uid, kOutsider.uid);
    EXPECT_EQ(after.st_gid, kClassGroup);
    EXPECT_EQ(after.st_mode & 07777, 0660u);
    const std::string seenByOwner = runAs(kOutsider, [&] {
        const std::vector<std::uint8_t> bytes = readBytes(path);
        return std::string(bytes.begin(), bytes.end());
    });
    EXPECT_EQ(seenByOwner, std::string(newBytes.begin(), newBytes.end()));
    EXPECT_EQ(namesIn(classFolder), std::vector<std::string>{"dibujo.bmp"});
}

// A drawing's ACL and other extended attributes stay as they were: a 0640 drawing that one
// more user may write keeps that user's entry and no one else gains write access; an ACL the
// new file would take from its folder's default, which the old drawing did not have, does not
// appear. The case of an attribute the saver may not set is the next test.
TEST_F(SharedFolders, AclsAndOtherAttributesAreKept)
{
    const std::string path = root.file("dibujo.bmp");
    writeBytes(path, oldBytes);
    ::chmod(path.c_str(), 0640);
    const std::string acl = aclValue({{kUserObj, 6, kNoId}, {kUser, 6, 1234}, {kGroupObj, 4, kNoId}, {kMask, 6, kNoId}, {kOther, 0, kNoId}});
    if (::setxattr(path.c_str(), kAccessAcl, acl.data(), acl.size(), 0) != 0)
        GTEST_SKIP() << "no ACLs on this file system: " << std::strerror(errno);
    ASSERT_EQ(::setxattr(path.c_str(), "user.figuretas.curso", "3B", 2, 0), 0);
    const std::string aclBefore = attribute(path, kAccessAcl);
    const unsigned modeBefore = statOf(path).st_mode & 07777;

    ASSERT_EQ(saveOutcome(newDrawing, path), "saved");
    EXPECT_EQ(readBytes(path), newBytes);
    EXPECT_EQ(attribute(path, kAccessAcl), aclBefore);
    EXPECT_EQ(attribute(path, "user.figuretas.curso"), "3B");
    EXPECT_EQ(statOf(path).st_mode & 07777, modeBefore);

    const std::string plain = root.file("sin-acl.bmp");
    writeBytes(plain, oldBytes);
    ::chmod(plain.c_str(), 0644);
    const std::string defaultAcl = aclValue({{kUserObj, 7, kNoId}, {kUser, 7, 1234}, {kGroupObj, 7, kNoId}, {kMask, 7, kNoId}, {kOther, 5, kNoId}});
    ASSERT_EQ(::setxattr(root.path().c_str(), kDefaultAcl, defaultAcl.data(), defaultAcl.size(), 0), 0);
    ASSERT_EQ(saveOutcome(newDrawing, plain), "saved");
    EXPECT_EQ(attribute(plain, kAccessAcl), "(none)");
    EXPECT_EQ(statOf(plain).st_mode & 07777, 0644u);
    ::removexattr(root.path().c_str(), kDefaultAcl);
}

// An attribute only root may set (here one of the security namespace, put there by root): the
// saver cannot give it to a new file, so the drawing is overwritten in place and keeps it.
TEST_F(SharedFolders, AnAttributeTheSaverCannotSetIsKeptByOverwritingInPlace)
{
    if (!canBecomeAnyUser())
        GTEST_SKIP() << "needs root to set the attribute and to act as another user";
    const std::string folder = folderOf("alumno", kPupil.uid, kPupil.gid, 0755);
    const std::string path = folder + "/dibujo.bmp";
    fileOf(path, kPupil.uid, kPupil.gid, 0644);
    if (::setxattr(path.c_str(), "security.figuretas", "revisado", 8, 0) != 0)
        GTEST_SKIP() << "no security attributes on this file system: " << std::strerror(errno);
    const ino_t inode = statOf(path).st_ino;
    ASSERT_EQ(runAs(kPupil, [&] { return saveOutcome(newDrawing, path); }), "saved");
    EXPECT_EQ(readBytes(path), newBytes);
    EXPECT_EQ(attribute(path, "security.figuretas"), "revisado");
    EXPECT_EQ(statOf(path).st_ino, inode);
    EXPECT_EQ(namesIn(folder), std::vector<std::string>{"dibujo.bmp"});
}

// A save another pupil's program left when it was killed, 0644 like any of their files, in the
// class folder both may write: the next save there by this pupil removes it once it is old, as
// it removes this pupil's own; one that a running save holds locked (a program seen under
// another number, in a container) stays.
TEST_F(SharedFolders, AnotherPupilsLeftoverIsSweptUnlessItIsInUse)
{
    if (!canBecomeAnyUser())
        GTEST_SKIP() << "needs root to act as several users";
    const std::string classFolder = folderOf("clase", 0, kClassGroup, 02775);
    const pid_t ended = ::fork();
    if (ended == 0)
        ::_exit(0);
    ::waitpid(ended, nullptr, 0);
    const std::string dead = ".figuretas-" + std::to_string(ended) + "-0-1.tmp";
    const std::string held = ".figuretas-" + std::to_string(ended) + "-1-1.tmp";
    for (const std::string& name : {dead, held}) {
        fileOf(classFolder + "/" + name, kOtherPupil.uid, kOtherPupil.gid, 0644);
        const timespec anHourAgo[2] = {{::time(nullptr) - 3600, 0}, {::time(nullptr) - 3600, 0}};
        ::utimensat(AT_FDCWD, (classFolder + "/" + name).c_str(), anHourAgo, 0);
    }
    const int lock = ::open((classFolder + "/" + held).c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_EQ(::flock(lock, LOCK_EX), 0);
    const std::string path = classFolder + "/dibujo.bmp";
    EXPECT_EQ(runAs(kPupil, [&] { return saveOutcome(newDrawing, path); }), "saved");
    ::close(lock);
    EXPECT_EQ(namesIn(classFolder), (std::vector<std::string>{held, "dibujo.bmp"}));
}

} // namespace
} // namespace fig::test
