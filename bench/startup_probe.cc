// Starts a program with first_paint preloaded and prints the milliseconds
// from just before its exec to its first image on the X server, its resident
// memory then and the CPU time it had used by then: "<ms> <kB> <CPU ms>". The
// program is ended afterwards.
//   quorvane_startup_probe <first_paint.so> <program> [args...]
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s <first_paint.so> <program> [args...]\n", argv[0]);
    return 2;
  }
  int fds[2];
  if (pipe(fds) != 0) return 1;
  timespec start;
  clock_gettime(CLOCK_MONOTONIC, &start);
  const pid_t child = fork();
  if (child < 0) return 1;
  if (child == 0) {
    close(fds[0]);
    setenv("LD_PRELOAD", argv[1], 1);
    setenv("QUORVANE_FIRST_PAINT_FD", std::to_string(fds[1]).c_str(), 1);
    execv(argv[2], argv + 2);
    std::perror(argv[2]);
    _exit(127);
  }
  close(fds[1]);
  char line[128] = {};
  std::size_t got = 0;
  for (ssize_t n;
       got < sizeof line - 1 && (n = read(fds[0], line + got, sizeof line - 1 - got)) > 0;) {
    got += static_cast<std::size_t>(n);
    if (line[got - 1] == '\n') break;
  }
  kill(child, SIGTERM);
  int status = 0;
  waitpid(child, &status, 0);
  double painted = 0, cpu = 0;
  long kb = 0;
  if (got == 0 || std::sscanf(line, "%lf %ld %lf", &painted, &kb, &cpu) != 3) {
    std::fprintf(stderr, "%s never painted\n", argv[2]);
    return 1;
  }
  const double ms = (painted - (static_cast<double>(start.tv_sec) + start.tv_nsec * 1e-9)) * 1e3;
  std::printf("%.3f %ld %.3f\n", ms, kb, cpu * 1e3);
  return 0;
}
