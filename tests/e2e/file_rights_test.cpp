// What the files a run writes let others do (POSIX only: modes, access lists
// and extended attributes): a decoded copy is readable by no one who may not
// read the configuration, and a rebuilt configuration keeps the access list
// and the extended attributes that the user set on the old one.
#include <sys/stat.h>
#include <sys/xattr.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <optional>

#include "e2e_fixture.h"

namespace {

constexpr const char* kAccessList = "system.posix_acl_access";
constexpr const char* kDefaultList = "system.posix_acl_default";

// An access list in the form the kernel keeps it in the attribute: a version,
// then (tag, permissions, id) entries in the order of their tags.
struct Entry {
  std::uint16_t tag;
  std::uint16_t permissions;
  std::uint32_t id;
};
constexpr std::uint16_t kUserObj = 0x01, kUser = 0x02, kGroupObj = 0x04, kMask = 0x10,
                        kOther = 0x20;
constexpr std::uint32_t kNoId = 0xFFFFFFFF;
constexpr std::uint32_t kNobody = 65534;

std::string AccessListBytes(const std::vector<Entry>& entries) {
  std::string bytes(4, '\0');
  bytes[0] = 2;  // the version, little-endian
  for (const Entry& entry : entries) {
    char packed[8];
    std::memcpy(packed, &entry.tag, 2);
    std::memcpy(packed + 2, &entry.permissions, 2);
    std::memcpy(packed + 4, &entry.id, 4);
    bytes.append(packed, sizeof packed);
  }
  return bytes;
}

// u::rw-, u:nobody:rw-, g::r--, m::rw-, o::---: a file of mode 0640 whose
// named user may write it; its mode shows the mask as the group's bits.
const std::string kNobodyWrites = AccessListBytes({{kUserObj, 6, kNoId},
                                                   {kUser, 6, kNobody},
                                                   {kGroupObj, 4, kNoId},
                                                   {kMask, 6, kNoId},
                                                   {kOther, 0, kNoId}});

std::optional<std::string> Attribute(const fs::path& path, const char* name) {
  char value[1024];
  ssize_t size = getxattr(path.c_str(), name, value, sizeof value);
  if (size < 0) return std::nullopt;
  return std::string(value, static_cast<std::size_t>(size));
}

bool SetAttribute(const fs::path& path, const char* name, const std::string& value) {
  return setxattr(path.c_str(), name, value.data(), value.size(), 0) == 0;
}

unsigned ModeOf(const fs::path& path) {
  struct stat info {};
  EXPECT_EQ(stat(path.c_str(), &info), 0) << path;
  return info.st_mode & 07777;
}

class FileRights : public ZelkrunTest {
 protected:
  fs::path Config() const { return install / "zelkconf.txt"; }
  fs::path Copy() const { return install / "zelkconfDECOD.txt"; }

  // Skips the test where the install folder's file system keeps no access
  // list, or no extended attribute of the user's.
  bool Supports(const char* name, const std::string& value) {
    WriteBytes(install / "probe", "");
    bool supported = SetAttribute(install / "probe", name, value);
    const int error = errno;
    fs::remove(install / "probe");
    if (!supported && (error == ENOTSUP || error == EPERM)) return false;
    EXPECT_TRUE(supported) << std::strerror(error);
    return supported;
  }

  // A to-do file that asks for a decoded copy, and then a rebuild.
  std::string CopyAndRebuild() {
    return WriteToDo("decryptConfigurationFile\nconfigure\nDefinition,new\nENDconfigure\n");
  }
};

// The copy's mode: the configuration's, narrowed by an older copy's, the
// owner's write added so that the next copy can replace it.
TEST_F(FileRights, ADecodedCopyHasNoPermissionBitTheConfigurationLacks) {
  struct Case {
    unsigned config;
    std::optional<unsigned> olderCopy;
    unsigned copy;
  };
  const Case cases[] = {
      {0600, std::nullopt, 0600}, {0640, std::nullopt, 0640}, {0400, std::nullopt, 0600},
      {0600, 0644, 0600},         {0644, 0600, 0600},         {0640, 0604, 0600},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.config) + " " + std::to_string(c.olderCopy.value_or(0)));
    WriteConfig({"Definition,secret,variant,program,password"});
    fs::remove(Copy());
    if (c.olderCopy) {
      WriteBytes(Copy(), "an older copy\r\n");
      ASSERT_EQ(chmod(Copy().c_str(), *c.olderCopy), 0);
    }
    ASSERT_EQ(chmod(Config().c_str(), c.config), 0);
    ProcessResult result = Run({WriteToDo("decryptConfigurationFile\n")});
    EXPECT_EQ(result.exitStatus, 0) << result.err;
    EXPECT_EQ(ReadBytes(Copy()), "Definition,secret,variant,program,password\r\n");
    EXPECT_EQ(ModeOf(Copy()), c.copy);
  }
}

// The configuration's access list goes into the decoded copy and through a
// rebuild as it is: its mode's group bits are the list's mask, never the
// group's own rights.
TEST_F(FileRights, TheAccessListOfTheConfigurationStaysThroughARebuildAndGoesToItsCopy) {
  if (!Supports(kAccessList, kNobodyWrites)) GTEST_SKIP() << "no access lists in " << install;
  WriteConfig({"Definition,old"});
  ASSERT_TRUE(SetAttribute(Config(), kAccessList, kNobodyWrites));
  ASSERT_EQ(ModeOf(Config()), 0660u);
  ProcessResult result = Run({CopyAndRebuild()});
  EXPECT_EQ(result.exitStatus, 0) << result.err;
  EXPECT_EQ(ReadBytes(Config()), ScrambledConfig({"Definition,new"}));
  EXPECT_EQ(ReadBytes(Copy()), "Definition,old\r\n");
  for (const fs::path& file : {Config(), Copy()}) {
    SCOPED_TRACE(file.filename().string());
    EXPECT_EQ(Attribute(file, kAccessList), kNobodyWrites);
    EXPECT_EQ(ModeOf(file), 0660u);
  }
}

// A file with no access list gets none from its folder's default list: the
// folder lets nobody read its new files, the configuration does not.
TEST_F(FileRights, NoAccessListComesFromTheFolderWhereTheConfigurationHasNone) {
  const std::string nobodyReads = AccessListBytes({{kUserObj, 7, kNoId},
                                                   {kUser, 4, kNobody},
                                                   {kGroupObj, 5, kNoId},
                                                   {kMask, 5, kNoId},
                                                   {kOther, 5, kNoId}});
  if (!Supports(kAccessList, kNobodyWrites)) GTEST_SKIP() << "no access lists in " << install;
  WriteConfig({"Definition,old"});
  ASSERT_EQ(chmod(Config().c_str(), 0640), 0);
  ASSERT_TRUE(SetAttribute(install, kDefaultList, nobodyReads));
  ProcessResult result = Run({CopyAndRebuild()});
  ASSERT_TRUE(removexattr(install.c_str(), kDefaultList) == 0);
  EXPECT_EQ(result.exitStatus, 0) << result.err;
  EXPECT_EQ(ReadBytes(Config()), ScrambledConfig({"Definition,new"}));
  for (const fs::path& file : {Config(), Copy()}) {
    SCOPED_TRACE(file.filename().string());
    EXPECT_EQ(Attribute(file, kAccessList), std::nullopt);
    EXPECT_EQ(ModeOf(file), 0640u);
  }
}

// What the user set on a file stays with it: the configuration's attributes
// through a rebuild, the copy's own through a new copy.
TEST_F(FileRights, ExtendedAttributesOfTheReplacedFileAreKept) {
  if (!Supports("user.zelk.probe", "x")) GTEST_SKIP() << "no user attributes in " << install;
  WriteConfig({"Definition,old"});
  WriteBytes(Copy(), "an older copy\r\n");
  ASSERT_TRUE(SetAttribute(Config(), "user.zelk.note", "the team's"));
  ASSERT_TRUE(SetAttribute(Config(), "user.xdg.origin.url", "https://example.org/conf"));
  ASSERT_TRUE(SetAttribute(Copy(), "user.zelk.note", "the copy's"));
  ProcessResult result = Run({CopyAndRebuild()});
  EXPECT_EQ(result.exitStatus, 0) << result.err;
  EXPECT_EQ(ReadBytes(Config()), ScrambledConfig({"Definition,new"}));
  EXPECT_EQ(Attribute(Config(), "user.zelk.note"), "the team's");
  EXPECT_EQ(Attribute(Config(), "user.xdg.origin.url"), "https://example.org/conf");
  EXPECT_EQ(Attribute(Copy(), "user.zelk.note"), "the copy's");
  EXPECT_EQ(Attribute(Copy(), "user.xdg.origin.url"), std::nullopt);
}

}  // namespace
