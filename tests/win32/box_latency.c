/* A program that does nothing but show two message boxes, one after the other, for telling what
   a box costs under Wine apart from what the tool does around it: it prints, on the
   performance counter's clock, when it asked for each box and when each returned.
   Usage: box_latency.exe FIRST_TITLE SECOND_TITLE */
#include <stdio.h>
#include <windows.h>
/* after windows.h */
#include <shellapi.h>

static double Seconds(void) {
  LARGE_INTEGER count, frequency;
  QueryPerformanceCounter(&count);
  QueryPerformanceFrequency(&frequency);
  return (double)count.QuadPart / (double)frequency.QuadPart;
}

int main(void) {
  int argc = 0;
  LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  if (argv == NULL || argc < 3) return 2;
  for (int i = 1; i <= 2; ++i) {
    const double asked = Seconds();
    MessageBoxW(NULL, L"box latency", argv[i], MB_OK | MB_ICONINFORMATION | MB_APPLMODAL);
    printf("asked %.6f\nreturned %.6f\n", asked, Seconds());
  }
  LocalFree(argv);
  return 0;
}
