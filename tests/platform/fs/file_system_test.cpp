// Reading a file whole without being led into what is not one.
#include "platform/fs/file_system.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <functional>
#include <string>

#include "support/fifo_guard.h"
#include "support/open_counter.h"
#include "support/temp_dir.h"

namespace vomtel {
namespace {

// The opens of one file the kernel reports while call runs.
int OpensWhile(const std::string& path, const std::function<void()>& call) {
  test::OpenCounter counter(path);
  if (!counter.Watching()) {
    ADD_FAILURE() << "cannot watch " << path;
    return -1;
  }
  call();
  return counter.Opens();
}

// What is not a regular file is refused without being opened: the open of a FIFO's reading
// end releases a writer that waits for a reader (which then writes into a closed pipe), and
// the open of a device may act on it.
TEST(ReadRegularFile, RefusesWhatIsNotARegularFileWithoutOpeningIt) {
  test::TempDir dir;
  const std::string fifo = dir / "fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
  const std::string device = dir / "device";
  const bool haveDevice = mknod(device.c_str(), S_IFCHR | 0644, makedev(1, 3)) == 0;  // null
  const std::string folder = dir / "folder";
  ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
  const std::string link = dir / "link";
  ASSERT_EQ(symlink(fifo.c_str(), link.c_str()), 0);
  const struct {
    const char* name;
    std::string path, watched;
  } cases[] = {
      {"a FIFO", fifo, fifo},
      {"a link to a FIFO", link, fifo},
      {"a device", device, device},
      {"a folder", folder, folder},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.path == device && !haveDevice) continue;  // making a device needs privileges
    std::string content = "old", why;
    FileRead read = FileRead::kRead;
    EXPECT_EQ(OpensWhile(c.watched,
                         [&] {
                           read = test::CallUnblocked(
                               c.path, [&] { return ReadRegularFile(c.path, content, why); });
                         }),
              0);
    EXPECT_EQ(read, FileRead::kRefused);
    EXPECT_EQ(why, "not a regular file");
    EXPECT_EQ(content, "");
  }
}

TEST(ReadRegularFile, ReadsAFileWholeAndTellsAMissingOne) {
  test::TempDir dir;
  const std::string text(100000, 'x');
  dir.WriteFile("file", text);
  std::string content, why;
  EXPECT_EQ(ReadRegularFile(dir / "file", content, why), FileRead::kRead);
  EXPECT_EQ(content, text);
  EXPECT_EQ(ReadRegularFile(dir / "none", content, why), FileRead::kMissing);
  EXPECT_EQ(content, "");
}

}  // namespace
}  // namespace vomtel
