/* Preloaded into the program by the crash test: counts every call that changes a file (a write
 * to a regular file, a truncation, a rename, an unlink, an open that creates or truncates) and,
 * when the test has armed it, ends the process with SIGKILL just before or just after the n-th
 * of them. The control page is a small file the test shares with the process (FOLIANTA_KILLCTL):
 *   int32 [0] calls left before the kill, 0 = not armed
 *   int32 [1] 1 = kill after the call has been made, 0 = before
 *   int32 [2] changing calls made since the process started
 * It links nothing of the program. */
#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <stdarg.h>
#include <stdlib.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

static int32_t* control;
static int control_tried;

static int32_t* Control() {
  if (control_tried) return control;
  control_tried = 1;
  const char* path = getenv("FOLIANTA_KILLCTL");
  if (path == NULL) return NULL;
  int fd = ((int (*)(const char*, int, ...))dlsym(RTLD_NEXT, "open"))(path, O_RDWR | O_CLOEXEC);
  if (fd < 0) return NULL;
  void* at = mmap(NULL, 4096, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  close(fd);
  if (at != MAP_FAILED) control = (int32_t*)at;
  return control;
}

/* Counts one changing call; kills before it when armed so. Returns whether to kill after. */
static int Before() {
  int32_t* c = Control();
  if (c == NULL) return 0;
  __atomic_fetch_add(&c[2], 1, __ATOMIC_SEQ_CST);
  if (__atomic_load_n(&c[0], __ATOMIC_SEQ_CST) <= 0) return 0;
  if (__atomic_fetch_sub(&c[0], 1, __ATOMIC_SEQ_CST) != 1) return 0;
  if (__atomic_load_n(&c[1], __ATOMIC_SEQ_CST) == 0) kill(getpid(), SIGKILL);
  return 1;
}

static void After(int kill_now) {
  if (kill_now) kill(getpid(), SIGKILL);
}

static int IsRegular(int fd) {
  struct stat st;
  return fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
}

extern "C" {

#define NEXT(type, name) ((type)dlsym(RTLD_NEXT, name))

ssize_t pwrite(int fd, const void* buf, size_t n, off_t offset) {
  int k = Before();
  ssize_t r = NEXT(ssize_t (*)(int, const void*, size_t, off_t), "pwrite")(fd, buf, n, offset);
  After(k);
  return r;
}

ssize_t pwrite64(int fd, const void* buf, size_t n, off_t offset) {
  return pwrite(fd, buf, n, offset);
}

ssize_t write(int fd, const void* buf, size_t n) {
  int k = IsRegular(fd) ? Before() : 0;
  ssize_t r = NEXT(ssize_t (*)(int, const void*, size_t), "write")(fd, buf, n);
  After(k);
  return r;
}

int ftruncate(int fd, off_t size) {
  int k = Before();
  int r = NEXT(int (*)(int, off_t), "ftruncate")(fd, size);
  After(k);
  return r;
}

int ftruncate64(int fd, off_t size) { return ftruncate(fd, size); }

int rename(const char* from, const char* to) {
  int k = Before();
  int r = NEXT(int (*)(const char*, const char*), "rename")(from, to);
  After(k);
  return r;
}

int unlink(const char* path) {
  int k = Before();
  int r = NEXT(int (*)(const char*), "unlink")(path);
  After(k);
  return r;
}

static int OpenWith(const char* name, const char* path, int flags, mode_t mode) {
  int k = (flags & (O_CREAT | O_TRUNC)) ? Before() : 0;
  int r = NEXT(int (*)(const char*, int, ...), name)(path, flags, mode);
  After(k);
  return r;
}

int open(const char* path, int flags, ...) {
  mode_t mode = 0;
  if (flags & O_CREAT) {
    va_list args;
    va_start(args, flags);
    mode = va_arg(args, mode_t);
    va_end(args);
  }
  return OpenWith("open", path, flags, mode);
}

int open64(const char* path, int flags, ...) {
  mode_t mode = 0;
  if (flags & O_CREAT) {
    va_list args;
    va_start(args, flags);
    mode = va_arg(args, mode_t);
    va_end(args);
  }
  return OpenWith("open64", path, flags, mode);
}

}  // extern "C"
