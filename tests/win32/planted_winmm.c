/* A winmm.dll of the tests' own, planted beside a program: when it is loaded it writes the file
   that TRELBICK_PLANTED_MARKER names. The programs must never load it. */
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

static void Mark(void) {
  wchar_t path[MAX_PATH];
  DWORD n = GetEnvironmentVariableW(L"TRELBICK_PLANTED_MARKER", path, MAX_PATH);
  if (n == 0 || n >= MAX_PATH) return;
  HANDLE f = CreateFileW(path, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
  if (f != INVALID_HANDLE_VALUE) CloseHandle(f);
}

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved) {
  (void)instance;
  (void)reserved;
  if (reason == DLL_PROCESS_ATTACH) Mark();
  return TRUE;
}

__declspec(dllexport) UINT WINAPI timeBeginPeriod(UINT period) {
  (void)period;
  return 0;
}

__declspec(dllexport) UINT WINAPI timeEndPeriod(UINT period) {
  (void)period;
  return 0;
}
