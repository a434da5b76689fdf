// The registry: look-ups read the user's file, then the machine-wide ones (the first file that
// holds a key answers for its values); every change goes to one file (registry_paths.h), written
// whole (file_replace.h: through its links, with its mode) under a lock file, alone or as one
// batch.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <unordered_set>
#include <utility>
#include <vector>

#include "file_replace.h"
#include "paths.h"
#include "platform/fs/file_system.h"
#include "registry_file.h"
#include "registry_paths.h"
#include "vomcom/automation.h"

namespace {

using vomcom::detail::RegistryFile;

HRESULT FromErrno(int e) {
  return e == EACCES || e == EROFS || e == EPERM ? E_ACCESSDENIED : E_FAIL;
}

// The whole file; a missing one reads as empty. What is not a regular file (a FIFO would block
// the open, a folder fails the read) is refused without being opened. When it fails: hr, and
// the reason in words.
bool ReadWhole(const std::string& path, std::string* out, HRESULT* hr, std::string* why) {
  int e = 0;
  if (vomtel::ReadRegularFile(path, *out, *why, &e) != vomtel::FileRead::kRefused) return true;
  *hr = e == 0 ? E_ACCESSDENIED : FromErrno(e);
  return false;
}

// A registry file that is marked read-only refuses changes, even for a user who could replace
// it (rename needs only the folder).
HRESULT CheckWritable(const std::string& path) {
  struct stat st;
  if (stat(path.c_str(), &st) != 0) return errno == ENOENT ? S_OK : FromErrno(errno);
  if (!S_ISREG(st.st_mode)) return E_ACCESSDENIED;
  if (!(st.st_mode & S_IWUSR) || access(path.c_str(), W_OK) != 0) return E_ACCESSDENIED;
  return S_OK;
}

// One open change: the file locked and its contents in memory.
struct Session {
  std::string path;  // as look-ups name it
  std::string file;  // what is read and replaced: path with its symbolic links followed
  bool everyoneReads = false;
  int lockFd = -1;
  RegistryFile data;
  bool changed = false;

  HRESULT Open() {
    vomcom::detail::WriteTarget target = vomcom::detail::WriteRegistry();
    path = std::move(target.path);
    everyoneReads = target.machine;
    if (!vomcom::detail::MakeParentDirs(path, everyoneReads)) return E_ACCESSDENIED;
    // The lock is beside the file that is replaced: writers through a link and writers of the
    // file itself take the same one.
    if (int e = vomcom::detail::ResolveLinks(path, &file)) return FromErrno(e);
    std::string lockPath = file + ".lock";
    // A link in the lock's place (placed by another user of the folder) is not followed.
    lockFd = open(lockPath.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (lockFd < 0) return FromErrno(errno);
    while (flock(lockFd, LOCK_EX) != 0) {
      if (errno != EINTR) {
        Close();
        return E_FAIL;
      }
    }
    HRESULT hr = CheckWritable(file);
    std::string text, why;
    if (SUCCEEDED(hr)) ReadWhole(file, &text, &hr, &why);  // sets hr when it fails
    if (FAILED(hr)) {
      Close();
      return hr;
    }
    data.Parse(text);
    return S_OK;
  }
  HRESULT Commit() {
    int e = changed ? vomcom::detail::ReplaceFile(file, data.Format(), everyoneReads) : 0;
    HRESULT hr = e == 0 ? S_OK : FromErrno(e);
    Close();
    return hr;
  }
  void Close() {
    if (lockFd >= 0) {
      flock(lockFd, LOCK_UN);
      close(lockFd);
      lockFd = -1;
    }
    changed = false;
  }
};

// At most one writer in the process at a time; a batch holds it from Begin to Commit/Abort.
std::mutex g_writer;
std::mutex g_state;
std::optional<Session> g_batch;
std::thread::id g_batchThread;

bool InBatchOnThisThread() {
  std::lock_guard<std::mutex> lock(g_state);
  return g_batch.has_value() && g_batchThread == std::this_thread::get_id();
}

void ForgetSnapshot();

// Runs a change inside the thread's batch, or alone in a session of its own.
template <class F>
HRESULT Change(F&& f) {
  ForgetSnapshot();  // the thread's next look-up sees its change
  if (InBatchOnThisThread()) {
    HRESULT hr = f(g_batch->data);
    if (SUCCEEDED(hr)) g_batch->changed = true;
    return hr;
  }
  std::lock_guard<std::mutex> writer(g_writer);
  Session s;
  HRESULT hr = s.Open();
  if (FAILED(hr)) return hr;
  hr = f(s.data);
  if (FAILED(hr)) {
    s.Close();
    return hr;
  }
  s.changed = true;
  return s.Commit();
}

// The files a look-up reads, in order. The file a batch of this thread changes is seen as the
// batch holds it. The user's file that cannot be read fails the look-up, the log naming it and
// why; a machine-wide one that cannot be read holds nothing.
struct View {
  std::vector<RegistryFile> files;

  HRESULT Load() {
    const bool batch = InBatchOnThisThread();
    bool first = true;
    for (const std::string& path : vomcom::detail::LookupRegistryPaths()) {
      const bool user = first;
      first = false;
      if (batch && path == g_batch->path) {
        files.push_back(g_batch->data);
        continue;
      }
      std::string text, why;
      HRESULT hr = S_OK;
      if (!ReadWhole(path, &text, &hr, &why)) {
        if (!user) continue;
        VcLogWrite(("cannot read the registry " + path + ": " + why).c_str());
        return hr;
      }
      files.emplace_back().Parse(text);
    }
    return S_OK;
  }
  // The key in the first file that holds it.
  const RegistryFile::Key* Find(std::string_view key) {
    for (RegistryFile& f : files)
      if (const RegistryFile::Key* k = f.Find(key)) return k;
    return nullptr;
  }
  // The keys directly below key, the user's first, each name once. The list of the last key
  // asked is kept, so that a walk by index over a snapshot builds it once.
  const std::vector<std::string_view>& Below(const std::string& key) {
    if (listed_ && listedKey_ == key) return below_;
    below_.clear();
    std::unordered_set<std::string> seen;
    for (const RegistryFile& file : files) {
      for (std::string_view name : file.Subkeys(key))
        if (seen.insert(vomcom::detail::FoldCase(name)).second) below_.push_back(name);
    }
    listed_ = true;
    listedKey_ = key;
    return below_;
  }

 private:
  bool listed_ = false;
  std::string listedKey_;
  std::vector<std::string_view> below_;  // names held by files
};

// The thread's read snapshot (VcRegSnapshotBegin): the view its look-ups answer from, read at
// the first of them and read again after the thread changes the registry or opens or ends a
// batch (ForgetSnapshot).
struct Snapshot {
  std::unique_ptr<View> view;
};
thread_local std::optional<Snapshot> t_snapshot;

void ForgetSnapshot() {
  if (t_snapshot) t_snapshot->view.reset();
}

template <class F>
HRESULT Look(F&& f) {
  if (t_snapshot && t_snapshot->view) return f(*t_snapshot->view);
  auto view = std::make_unique<View>();
  HRESULT hr = view->Load();
  if (FAILED(hr)) return hr;
  if (!t_snapshot) return f(*view);
  t_snapshot->view = std::move(view);
  return f(*t_snapshot->view);
}

}  // namespace

extern "C" HRESULT VcRegSetValue(const char* key, const char* name, const char* value) {
  if (!key || !value) return E_INVALIDARG;
  std::string k = vomcom::detail::NormalizeKey(key);
  std::string n = name ? name : "";
  if (k.empty() || std::strpbrk(value, "\r\n") || n.find_first_of("\r\n") != std::string::npos)
    return E_INVALIDARG;
  return Change([&](RegistryFile& data) {
    RegistryFile::SetValue(data.Ensure(k), n, value);
    return S_OK;
  });
}

extern "C" HRESULT VcRegGetValue(const char* key, const char* name, char* out, size_t outSize) {
  if (!key) return E_INVALIDARG;
  if (out && outSize > 0) out[0] = '\0';
  std::string k = vomcom::detail::NormalizeKey(key);
  if (k.empty()) return E_INVALIDARG;
  return Look([&](View& view) -> HRESULT {
    const RegistryFile::Key* kk = view.Find(k);
    if (!kk) return VC_E_NOTFOUND;
    const RegistryFile::Value* v = RegistryFile::FindValue(*kk, name ? name : "");
    if (!v) return VC_E_NOTFOUND;
    if (!out || outSize == 0) return v->data.empty() ? S_OK : VC_E_MOREDATA;
    size_t n = v->data.size() < outSize - 1 ? v->data.size() : outSize - 1;
    std::memcpy(out, v->data.data(), n);
    out[n] = '\0';
    return n == v->data.size() ? S_OK : VC_E_MOREDATA;
  });
}

extern "C" HRESULT VcRegKeyExists(const char* key) {
  if (!key) return E_INVALIDARG;
  std::string k = vomcom::detail::NormalizeKey(key);
  if (k.empty()) return E_INVALIDARG;
  return Look([&](View& view) { return view.Find(k) ? S_OK : S_FALSE; });
}

extern "C" HRESULT VcRegEnumKey(const char* key, UINT index, char* out, size_t outSize) {
  if (!key || !out || outSize == 0) return E_INVALIDARG;
  out[0] = '\0';
  std::string k = vomcom::detail::NormalizeKey(key);
  if (k.empty()) return E_INVALIDARG;
  return Look([&](View& view) -> HRESULT {
    const std::vector<std::string_view>& names = view.Below(k);
    if (index >= names.size()) return S_FALSE;
    const std::string_view name = names[index];
    size_t n = name.size() < outSize - 1 ? name.size() : outSize - 1;
    std::memcpy(out, name.data(), n);
    out[n] = '\0';
    return n == name.size() ? S_OK : VC_E_MOREDATA;
  });
}

extern "C" HRESULT VcRegDeleteTree(const char* key) {
  if (!key) return E_INVALIDARG;
  std::string k = vomcom::detail::NormalizeKey(key);
  if (k.empty()) return E_INVALIDARG;
  bool existed = false;
  HRESULT hr = Change([&](RegistryFile& data) {
    existed = data.DeleteTree(k);
    return S_OK;
  });
  return SUCCEEDED(hr) && !existed ? S_FALSE : hr;
}

extern "C" HRESULT VcRegBegin(void) {
  if (InBatchOnThisThread()) return E_UNEXPECTED;
  ForgetSnapshot();
  g_writer.lock();
  Session s;
  HRESULT hr = s.Open();
  if (FAILED(hr)) {
    g_writer.unlock();
    return hr;
  }
  std::lock_guard<std::mutex> lock(g_state);
  g_batch.emplace(std::move(s));
  g_batchThread = std::this_thread::get_id();
  return S_OK;
}

static HRESULT EndBatch(bool commit) {
  std::optional<Session> s;
  {
    std::lock_guard<std::mutex> lock(g_state);
    if (!g_batch || g_batchThread != std::this_thread::get_id()) return E_UNEXPECTED;
    s.swap(g_batch);
    g_batchThread = {};
  }
  ForgetSnapshot();
  HRESULT hr = S_OK;
  if (commit)
    hr = s->Commit();
  else
    s->Close();
  g_writer.unlock();
  return hr;
}

extern "C" HRESULT VcRegSnapshotBegin(void) {
  if (t_snapshot) return E_UNEXPECTED;
  t_snapshot.emplace();
  return S_OK;
}

extern "C" HRESULT VcRegSnapshotEnd(void) {
  if (!t_snapshot) return E_UNEXPECTED;
  t_snapshot.reset();
  return S_OK;
}

extern "C" HRESULT VcRegCommit(void) { return EndBatch(true); }
extern "C" HRESULT VcRegAbort(void) { return EndBatch(false); }
