// Platform services the settings layer and the program entry rely on: the single-instance
// lock, program-path resolution, the XDG lookups and the password seam.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/InstanceLock.h"
#include "platform/Password.h"
#include "platform/ProgramPath.h"
#include "platform/posix/Xdg.h"
#include "core/settings/Registry.h"
#include "tests/core/settings/TempFolder.h"

namespace plume {
namespace {

using test::TempFolder;

// Runs `body` in a child process and returns its exit status.
template <typename F>
int InChild(F body) {
  // In the child, fork returns 0. The child runs body and leaves through _exit, so no atexit
  // handlers run and no inherited stdio buffers are flushed a second time.
  const pid_t pid = ::fork();
  if (pid == 0) ::_exit(body());
  int status = 0;
  ::waitpid(pid, &status, 0);
  // A child killed by a signal gives -1, so a crash can never pass for the 0 or 1 that a body
  // returns.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Refusal is checked twice: once from a second object in the same process, and once from another
// process. Release must then free the path for both.
TEST(InstanceLock, SecondHolderIsRefusedUntilTheFirstLetsGo) {
  TempFolder dir;
  const std::string path = dir / kInstanceLockName;
  InstanceLock first;
  ASSERT_TRUE(first.TryAcquire(path));
  InstanceLock second;
  EXPECT_FALSE(second.TryAcquire(path));
  // The child reports 1 when its fresh lock is refused, so 1 is the expected status while first
  // holds the path.
  EXPECT_EQ(InChild([&] { return InstanceLock().TryAcquire(path) ? 0 : 1; }), 1);
  first.Release();
  // After Release a child gets the lock and reports 0. The child's lock ends when the child exits,
  // which leaves the path free again for second.
  EXPECT_EQ(InChild([&] { return InstanceLock().TryAcquire(path) ? 0 : 1; }), 0);
  // The same object that was refused earlier succeeds on a later try, so an earlier failure leaves
  // it reusable.
  EXPECT_TRUE(second.TryAcquire(path));
}

TEST(InstanceLock, EndsWithItsProcessEvenWithoutRelease) {
  TempFolder dir;
  const std::string path = dir / kInstanceLockName;
  // The child takes the lock and dies without letting go.
  EXPECT_EQ(InChild([&] {
              // The lock is allocated and never deleted, so no destructor can let it go. Only the
              // end of the child process can.
              auto* lock = new InstanceLock;  // never destroyed
              return lock->TryAcquire(path) ? 0 : 1;
            }),
            0);
  InstanceLock after;
  // The lock is free again even though nothing called Release.
  EXPECT_TRUE(after.TryAcquire(path));
}

TEST(InstanceLock, RefusesPlantedLinksAndFolders) {
  TempFolder dir;
  // Write creates the file the link will point at, so the link is not dangling.
  const std::string target = dir.Write("victim");
  const std::string link = dir / "link";
  ASSERT_EQ(::symlink(target.c_str(), link.c_str()), 0);
  // The link is refused even though its target is an ordinary file.
  EXPECT_FALSE(InstanceLock().TryAcquire(link));
  EXPECT_FALSE(InstanceLock().TryAcquire(dir.MakeFolder("folder")));
  EXPECT_FALSE(InstanceLock().TryAcquire(dir / "no/such/dir/lock"));
}

TEST(InstanceLock, ProcessLockLivesInTheRuntimeDirAndRefusesASecondProcess) {
  TempFolder dir;
  ::setenv("XDG_RUNTIME_DIR", dir.Path().c_str(), 1);
  // The lock name is appended without an added separator, so Path() carries its trailing one.
  EXPECT_EQ(InstanceLockPath(), dir.Path() + kInstanceLockName);
  // One child takes the process lock and holds it until told to end; a second child,
  // started meanwhile, is refused.
  int ready[2], finish[2];
  // The holder writes one byte on ready. No byte is ever written on finish: the holder's read on
  // finish returns only once every write end of that pipe is closed.
  ASSERT_EQ(::pipe(ready), 0);
  ASSERT_EQ(::pipe(finish), 0);
  // The holder runs in a forked child, so the process lock is held by a process other than this
  // one.
  const pid_t holder = ::fork();
  if (holder == 0) {
    ::close(ready[0]);
    ::close(finish[1]);  // else this end keeps the pipe open and the read below never ends
    // The first call takes the process lock. The second call, in the same process, must still
    // report success.
    const bool first = AcquireSingleInstance();
    const bool again = AcquireSingleInstance();  // asking again in-process keeps it
    const char ok = first && again ? 'y' : 'n';
    (void)!::write(ready[1], &ok, 1);
    char byte;
    (void)!::read(finish[0], &byte, 1);
    ::_exit(0);
  }
  ::close(ready[1]);
  ::close(finish[0]);
  char ok = 0;
  // This read blocks until the holder writes its byte. Any result other than 1 means the holder
  // ended before reporting.
  const bool reported = ::read(ready[0], &ok, 1) == 1;
  ::close(ready[0]);
  // On that failure the write end of finish is closed first, so the holder's read ends. The holder
  // is then reaped, so no child is left blocked.
  if (!reported) {
    ::close(finish[1]);
    ::waitpid(holder, nullptr, 0);
    FAIL() << "the holder did not report";
  }
  // 'y' means both calls in the holder succeeded.
  EXPECT_EQ(ok, 'y');
  // The second child closes its inherited copy of finish's write end. That way only the parent's
  // close decides when the holder stops.
  const int finishWrite = finish[1];
  // The holder still has the lock, so this second process is refused and reports 1.
  EXPECT_EQ(InChild([&] {
              ::close(finishWrite);
              return AcquireSingleInstance() ? 0 : 1;
            }),
            1);
  ::close(finish[1]);
  ::waitpid(holder, nullptr, 0);
  // Closing finish ends the holder's read, the holder exits, and its lock goes with it. A new
  // child then takes the lock and reports 0.
  EXPECT_EQ(InChild([] { return AcquireSingleInstance() ? 0 : 1; }), 0);

  ::setenv("XDG_RUNTIME_DIR", "relative/dir", 1);
  // A relative XDG_RUNTIME_DIR is ignored. The path becomes TempDir(), with a '/' added only when
  // it is missing, then the lock name, a dash and the user id; for example, with "/tmp" and uid
  // 1000 it is "/tmp/" + name + "-1000".
  EXPECT_EQ(InstanceLockPath(), TempDir() + (TempDir().back() == '/' ? "" : "/") + kInstanceLockName + "-" +
                                    std::to_string(::getuid()));
  ::unsetenv("XDG_RUNTIME_DIR");
}

TEST(ProgramPath, ResolvesAsStartedWithoutFollowingLinks) {
  TempFolder dir;
  const std::string d = dir.Path();
  // chmod makes the runtime file executable. That file is the target of the link below.
  const std::string runtime = dir.Write("opt/runtime");
  ::chmod(runtime.c_str(), 0755);
  dir.MakeFolder("savers");
  // savers/Holiday is a link to the runtime. Every expected result keeps the link's own path, so
  // links are never followed.
  ASSERT_EQ(::symlink(runtime.c_str(), (d + "savers/Holiday").c_str()), 0);
  // bin2/notexec is never made executable, so a PATH search must pass it by.
  dir.Write("bin2/notexec");
  struct Case {
    std::string argv0, path, cwd, expected;
  };
  // The first entry is argv0, PATH, cwd, expected. The first entry's PATH starts with a missing
  // folder and finds the name in the second. A name not found as an executable falls back to cwd
  // plus argv0. Names with a slash resolve against cwd, dropping doubled separators and "."; an
  // absolute name comes back unchanged even with "..".
  const Case cases[] = {
      {"Holiday", d + "nothing:" + d + "savers", "/cwd", d + "savers/Holiday"},
      {"Holiday", ":" + d + "savers", d + "savers", d + "savers/Holiday"},  // empty entry: current dir
      {"notexec", d + "bin2", "/cwd", "/cwd/notexec"},                      // not executable: not found
      {"missing", d + "savers", "/cwd", "/cwd/missing"},
      {"./Holiday", d + "opt", d + "savers", d + "savers/Holiday"},
      {"sub//x/./y", "", "/cwd/", "/cwd/sub/x/y"},
      {"/abs/../p", "", "/cwd", "/abs/../p"},
  };
  for (const Case& c : cases) {
    // Each failure is labelled with the name and PATH of its case.
    SCOPED_TRACE(c.argv0 + " in " + c.path);
    EXPECT_EQ(ResolveProgramPath(c.argv0, c.path, c.cwd), c.expected);
  }
}

TEST(Xdg, ConfigLookupsFollowTheBaseDirectoryRules) {
  const char* home = std::getenv("HOME");
  // HOME is saved because it is overwritten below. It is put back at the end only if it was set.
  const std::string savedHome = home ? home : "";
  ::setenv("XDG_CONFIG_HOME", "/cfg/home", 1);
  ::setenv("XDG_CONFIG_DIRS", "relative:/a::/b/", 1);
  // "relative" is dropped as not absolute, the empty entry is skipped, and "/b/" is joined without
  // trimming. Each result is the config home, then each config dir, followed by
  // "plumeworks/registry.ini".
  EXPECT_EQ(DefaultRegistryFiles(), (std::vector<std::string>{"/cfg/home/plumeworks/registry.ini",
                                                              "/a/plumeworks/registry.ini",
                                                              "/b//plumeworks/registry.ini"}));
  ::setenv("XDG_CONFIG_HOME", "not/absolute", 1);
  ::setenv("HOME", "/home/u", 1);
  ::unsetenv("XDG_CONFIG_DIRS");
  // A relative XDG_CONFIG_HOME is ignored, so the result falls back to HOME plus "/.config".
  EXPECT_EQ(XdgConfigHome(), "/home/u/.config");
  // With XDG_CONFIG_DIRS unset, the list is "/etc/xdg" alone.
  EXPECT_EQ(XdgConfigDirs(), (std::vector<std::string>{"/etc/xdg"}));
  ::unsetenv("XDG_CONFIG_HOME");
  if (home) ::setenv("HOME", savedHome.c_str(), 1);
}

TEST(RegistryStandIn, ValuesAndKeys) {
  TempFolder dir;
  // The section names differ in case from the lookups below.
  const std::vector<std::string> files = {dir.Write("r.ini",
                                                    "[Control Panel\\desktop]\nScreenSaveUsePassword=1\n"
                                                    "[Software\\Plumeworks\\PlumePro]\n@=C:\\Program Files\\plume\n")};
  // Both a leading backslash and a different letter case in the key path still match.
  EXPECT_EQ(ReadRegistryValue(files, "\\Control Panel\\Desktop", "ScreenSaveUsePassword"), "1");
  // A section that exists but lacks the value gives an empty string. A missing section, on the
  // next line, gives nullopt, so callers can tell the two apart.
  EXPECT_EQ(ReadRegistryValue(files, "Control Panel\\desktop", "Missing"), "");
  EXPECT_EQ(ReadRegistryValue(files, "Control Panel\\other", "x"), std::nullopt);
  // Backslashes in the value come back as forward slashes.
  EXPECT_EQ(ReadRegistryValue(files, "Software\\Plumeworks\\PlumePro", "@"), "C:/Program Files/plume");
}

TEST(PasswordSeam, AbsentServiceAllowsClosingAndChangesNothing) {
  // Recorder stores the parent passed to Change through changed. When throws is set, both calls
  // throw; Change throws only after it has recorded.
  struct Recorder : PasswordService {
    uint64_t* changed;
    bool answer;
    bool throws;
    Recorder(uint64_t* c, bool a, bool t) : changed(c), answer(a), throws(t) {}
    bool Verify(uint64_t) override {
      if (throws) throw 1;
      return answer;
    }
    void Change(uint64_t parent) override {
      *changed = parent;
      if (throws) throw 1;
    }
  };
  // With no service installed, closing is allowed and Change is a harmless no-op.
  EXPECT_EQ(InstalledPasswordService(), nullptr);
  EXPECT_TRUE(PasswordServiceAllowsClose(7));
  ChangeSaverPassword(7);

  uint64_t changed = 0;
  // The service is handed over as a unique_ptr. Each later install replaces the one before.
  InstallPasswordService(std::make_unique<Recorder>(&changed, false, false));
  // The verifier answers false, so closing is refused.
  EXPECT_FALSE(PasswordServiceAllowsClose(1));
  ChangeSaverPassword(42);
  EXPECT_EQ(changed, 42u);

  InstallPasswordService(std::make_unique<Recorder>(&changed, true, true));
  // An exception from Verify counts as a refusal.
  EXPECT_FALSE(PasswordServiceAllowsClose(1)) << "a failing verifier keeps the screen locked";
  // The exception thrown by Change must not escape ChangeSaverPassword, or the test would end
  // here.
  ChangeSaverPassword(43);
  EXPECT_EQ(changed, 43u);
  // The service is process-wide. Without this uninstall, later tests would find a recorder
  // pointing at this test's local changed.
  InstallPasswordService(nullptr);
}

}  // namespace
}  // namespace plume
