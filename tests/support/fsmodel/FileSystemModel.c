// Preloaded into a test or the game, makes the file system under it behave as one that lacks
// what FENMARCH_FS_MODEL names (comma separated):
//   no-noreplace  a rename that refuses to replace (renameat2's RENAME_NOREPLACE) answers EINVAL
//   no-link       a hard link answers EPERM (FAT, some shares and FUSE mounts)
//   no-birth      statx reports no birth time (ext2 with 128-byte inodes, NFS, some FUSE mounts)
//   renumber      statx reports a new inode number at every look, as FAT, exFAT and some FUSE
//                 drivers do once the kernel has forgotten a file (echo 2 > drop_caches)
// Only the calls through the C library's exported names are changed. And, with
// FENMARCH_FS_MEANWHILE=ACTION:NAME, another program acts on the file NAME (a file name) each
// time the caller looks at it with statx, just before: "chmod" changes its mode, "touch" its
// times, "xattr" gives it an extended attribute, "link" makes a new hard link to it; and
// "replace" renames the file NAME.theirs into its place just after the caller read from NAME
// (once: then there is none), so that what the caller holds open is no longer at its path.
// FENMARCH_FS_OPENS=PATH writes every path opened with open or openat to PATH, one a line, and
// FENMARCH_FS_TERM_AT=END sends the process SIGTERM as it first opens a file whose path ends in
// END (whole names: "Amb/5.ogg"); END@N as it opens it the Nth time.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/xattr.h>
#include <time.h>
#include <unistd.h>

static int Lacks(const char* what)
{
    const char* model = getenv("FENMARCH_FS_MODEL");
    return model && strstr(model, what) != NULL;
}

static void* Real(const char* name)
{
    void* real = dlsym(RTLD_NEXT, name);
    if (!real) {
        fprintf(stderr, "FileSystemModel: no %s to call\n", name);
        abort();
    }
    return real;
}

int renameat2(int olddirfd, const char* oldpath, int newdirfd, const char* newpath, unsigned int flags)
{
    static int (*real)(int, const char*, int, const char*, unsigned int);
    if ((flags & RENAME_NOREPLACE) && Lacks("no-noreplace")) {
        errno = EINVAL;
        return -1;
    }
    if (!real)
        real = (int (*)(int, const char*, int, const char*, unsigned int))Real("renameat2");
    return real(olddirfd, oldpath, newdirfd, newpath, flags);
}

int link(const char* oldpath, const char* newpath)
{
    static int (*real)(const char*, const char*);
    if (Lacks("no-link")) {
        errno = EPERM;
        return -1;
    }
    if (!real)
        real = (int (*)(const char*, const char*))Real("link");
    return real(oldpath, newpath);
}

int linkat(int olddirfd, const char* oldpath, int newdirfd, const char* newpath, int flags)
{
    static int (*real)(int, const char*, int, const char*, int);
    if (Lacks("no-link")) {
        errno = EPERM;
        return -1;
    }
    if (!real)
        real = (int (*)(int, const char*, int, const char*, int))Real("linkat");
    return real(olddirfd, oldpath, newdirfd, newpath, flags);
}

// What stands at dirfd and path, as a path; 0 when it cannot be told.
static int PathOf(int dirfd, const char* path, int flags, char* out, size_t size)
{
    if (path && *path && (path[0] == '/' || dirfd == AT_FDCWD)) {
        snprintf(out, size, "%s", path);
        return 1;
    }
    if (!(flags & AT_EMPTY_PATH) || (path && *path))
        return 0;
    char link[64];
    snprintf(link, sizeof link, "/proc/self/fd/%d", dirfd);
    const ssize_t n = readlink(link, out, size - 1);
    if (n <= 0)
        return 0;
    out[n] = '\0';
    return 1;
}

static void Meanwhile(int dirfd, const char* path, int flags, int afterRead)
{
    const char* meanwhile = getenv("FENMARCH_FS_MEANWHILE");
    const char* colon = meanwhile ? strchr(meanwhile, ':') : NULL;
    char target[4096];
    if (!colon || !PathOf(dirfd, path, flags, target, sizeof target))
        return;
    const char* base = strrchr(target, '/');
    base = base ? base + 1 : target;
    if (strcmp(base, colon + 1) != 0)
        return;
    const size_t action = (size_t)(colon - meanwhile);
    if (afterRead != (strncmp(meanwhile, "replace", action) == 0))
        return;
    static unsigned count;
    ++count;
    if (strncmp(meanwhile, "chmod", action) == 0) {
        syscall(SYS_fchmodat, AT_FDCWD, target, (count % 2) ? 0600 : 0644);
    } else if (strncmp(meanwhile, "touch", action) == 0) {
        const struct timespec times[2] = {{1000000000 + (time_t)count, 0}, {1000000000 + (time_t)count, 0}};
        syscall(SYS_utimensat, AT_FDCWD, target, times, 0);
    } else if (strncmp(meanwhile, "xattr", action) == 0) {
        char value[16];
        snprintf(value, sizeof value, "%u", count);
        syscall(SYS_setxattr, target, "user.meanwhile", value, strlen(value), 0);
    } else if (strncmp(meanwhile, "replace", action) == 0) {
        char theirs[4200];
        snprintf(theirs, sizeof theirs, "%s.theirs", target);
        syscall(SYS_renameat, AT_FDCWD, theirs, AT_FDCWD, target);
    } else if (strncmp(meanwhile, "link", action) == 0 && count <= 64) {
        char second[4200];
        snprintf(second, sizeof second, "%s.link%u", target, count);
        syscall(SYS_linkat, AT_FDCWD, target, AT_FDCWD, second, 0);
    }
}

int statx(int dirfd, const char* path, int flags, unsigned int mask, struct statx* buffer)
{
    static int (*real)(int, const char*, int, unsigned int, struct statx*);
    if (!real)
        real = (int (*)(int, const char*, int, unsigned int, struct statx*))Real("statx");
    Meanwhile(dirfd, path, flags, 0);
    const int result = real(dirfd, path, flags, mask, buffer);
    if (result == 0 && Lacks("no-birth")) {
        buffer->stx_mask &= ~(unsigned int)STATX_BTIME;
        memset(&buffer->stx_btime, 0, sizeof buffer->stx_btime);
    }
    if (result == 0 && Lacks("renumber")) {
        static unsigned long long looks;
        buffer->stx_ino += ++looks << 32;
    }
    return result;
}

// Past the C library's own calls, which are not to be seen here again.
static void Opened(const char* path)
{
    const char* log = getenv("FENMARCH_FS_OPENS");
    if (log) {
        const int fd = (int)syscall(SYS_openat, AT_FDCWD, log, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
        if (fd >= 0) {
            syscall(SYS_write, fd, path, strlen(path));
            syscall(SYS_write, fd, "\n", 1);
            syscall(SYS_close, fd);
        }
    }
    static int termSent, opensOfIt;
    const char* termAt = getenv("FENMARCH_FS_TERM_AT");
    const char* nth = termAt ? strchr(termAt, '@') : NULL;
    const size_t length = strlen(path), tail = termAt ? (nth ? (size_t)(nth - termAt) : strlen(termAt)) : 0;
    if (termAt && !termSent && length >= tail && strncmp(path + length - tail, termAt, tail) == 0 &&
        (length == tail || path[length - tail - 1] == '/') && ++opensOfIt >= (nth ? atoi(nth + 1) : 1)) {
        termSent = 1;
        raise(SIGTERM);
    }
}

static mode_t ModeOf(int flags, va_list args)
{
    return (flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE ? (mode_t)va_arg(args, int) : 0;
}

int open(const char* path, int flags, ...)
{
    static int (*real)(const char*, int, ...);
    va_list args;
    va_start(args, flags);
    const mode_t mode = ModeOf(flags, args);
    va_end(args);
    if (!real)
        real = (int (*)(const char*, int, ...))Real("open");
    Opened(path);
    return real(path, flags, mode);
}

int openat(int dirfd, const char* path, int flags, ...)
{
    static int (*real)(int, const char*, int, ...);
    va_list args;
    va_start(args, flags);
    const mode_t mode = ModeOf(flags, args);
    va_end(args);
    if (!real)
        real = (int (*)(int, const char*, int, ...))Real("openat");
    Opened(path);
    return real(dirfd, path, flags, mode);
}

ssize_t read(int fd, void* buffer, size_t count)
{
    static ssize_t (*real)(int, void*, size_t);
    if (!real)
        real = (ssize_t(*)(int, void*, size_t))Real("read");
    const ssize_t got = real(fd, buffer, count);
    if (got > 0)
        Meanwhile(fd, "", AT_EMPTY_PATH, 1);
    return got;
}
