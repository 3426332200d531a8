# Set-up and test commands; see README.md.
SHELL := /bin/bash
.SHELLFLAGS := -o pipefail -c
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
# The demo and the benchmark need a compiler and CMake only; the tests need the rest.
DEMO_PACKAGES := cmake g++ make
PACKAGES := $(DEMO_PACKAGES) libgtest-dev googletest clang libclang-rt-14-dev \
  mingw-w64 wine wine64 libwine-dev xvfb xdotool imagemagick fonts-ipafont-gothic locales \
  cmark-gfm libxml2-utils unzip python3 universal-ctags \
  chromium at-spi2-core dbus-daemon dbus-bin libatspi2.0-dev pkg-config openssl \
  python3-pyatspi gir1.2-atspi-2.0
FUZZ_TARGETS := date_reader name_list text_before date_text csv_field scenario
FUZZ_SECONDS ?= 60

.PHONY: test demo bench soak search soak-engine fuzz fuzz-run windows windows-test dist deps demo-deps build clean

WINE := WINEPREFIX=$(CURDIR)/build/wineprefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" wine

# Install what the build needs from Debian when it is missing (only as root).
define install
	@missing=""; for p in $(1); do dpkg -s $$p >/dev/null 2>&1 || missing="$$missing $$p"; done; \
	if [ -n "$$missing" ]; then \
	  if [ "$$(id -u)" = 0 ]; then \
	    echo "installing:$$missing"; apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq $$missing; \
	  else echo "missing Debian packages:$$missing (run as root to install)"; exit 1; fi; \
	fi
endef

demo-deps:
	$(call install,$(DEMO_PACKAGES))

deps:
	$(call install,$(PACKAGES))
	@# trelbick.exe runs in a Japanese locale in the tests (its log is in code page 932).
	@if ! locale -a 2>/dev/null | grep -qi '^ja_JP.utf8$$'; then \
	  if [ "$$(id -u)" = 0 ]; then \
	    sed -i 's/^# *ja_JP.UTF-8 UTF-8/ja_JP.UTF-8 UTF-8/' /etc/locale.gen; \
	    grep -q '^ja_JP.UTF-8 UTF-8' /etc/locale.gen || echo 'ja_JP.UTF-8 UTF-8' >> /etc/locale.gen; \
	    locale-gen >/dev/null; \
	  else echo "the locale ja_JP.UTF-8 is missing (run as root to generate it)"; exit 1; fi; \
	fi

build: deps
	cmake --preset debug >/dev/null
	cmake --build --preset debug -j $(JOBS)

test: deps
	cmake --preset debug >/dev/null
	cmake --build --preset debug -j $(JOBS)
	cmake --preset asan >/dev/null
	cmake --build --preset asan -j $(JOBS)
	@$(MAKE) --no-print-directory fuzz-run FUZZ_SECONDS=5
	@$(MAKE) --no-print-directory windows-test
	@echo "== tests (debug) =="
	ctest --preset debug -j $(JOBS)
	@echo "== tests (AddressSanitizer + UndefinedBehaviorSanitizer) =="
	ctest --preset asan -j $(JOBS)

demo: demo-deps
	@cmake --preset release >/dev/null
	@cmake --build --preset release -j $(JOBS) --target trelbick-sim >/dev/null
	./build/release/trelbick-sim

bench: demo-deps
	@cmake --preset release >/dev/null
	@cmake --build --preset release -j $(JOBS) --target trelbick-bench >/dev/null
	./build/release/trelbick-bench build/bench-documents

# The Windows programs, cross-compiled with MinGW-w64.
windows: deps
	@cmake --preset windows >/dev/null
	cmake --build --preset windows -j $(JOBS)

# The release packages: build/dist/trelbick-VERSION-win64.zip and trelbick-demo-VERSION-win64.zip.
dist: windows
	bash tools/dist/make_dist.sh build/windows build/dist

# The Windows backends' tests under Wine: once in a UTF-8 locale, and the code page test again
# under a Japanese locale (ANSI code page 932).
windows-test: windows
	@echo "== Windows tests under Wine =="
	@bash tests/win32/check_imports.sh build/windows
	LC_ALL=C.UTF-8 $(WINE) build/windows/trelbick_win_tests.exe 2>&1 | grep -v '^wine: Read access'
	LANG=ja_JP.UTF-8 LC_ALL=ja_JP.UTF-8 TRELBICK_EXPECT_ACP=932 $(WINE) \
	  build/windows/trelbick_win_tests.exe --gtest_filter='WinText.Japanese*' | tail -3
	bash tests/win32/gui_test.sh build/windows
	bash tests/win32/dll_search_test.sh build/windows
	bash tests/win32/version_test.sh build/windows
	bash tests/dist/dist_test.sh build/windows
	@cmake --preset debug >/dev/null
	@cmake --build --preset debug -j $(JOBS) --target trelbick-sim trelbick-report-diff trelbick-trace-diff >/dev/null
	bash tests/win32/com_diff.sh build/windows build/debug

# libFuzzer on the text rules that take outside input: make fuzz [FUZZ_SECONDS=60]
fuzz: deps fuzz-run

fuzz-run:
	@cmake --preset fuzz >/dev/null
	@cmake --build --preset fuzz -j $(JOBS) >/dev/null
	@echo "== fuzzing, $(FUZZ_SECONDS) s per target =="
	@for t in $(FUZZ_TARGETS); do \
	  mkdir -p build/fuzz/corpus/$$t; \
	  if ./build/fuzz/fuzz_$$t -max_total_time=$(FUZZ_SECONDS) -max_len=1024 \
	       -artifact_prefix=build/fuzz/ build/fuzz/corpus/$$t > build/fuzz/$$t.log 2>&1; then \
	    echo "fuzz_$$t: $$(grep -o 'Done [0-9]* runs' build/fuzz/$$t.log), no findings"; \
	  else echo "fuzz_$$t: FINDING, see build/fuzz/$$t.log"; tail -30 build/fuzz/$$t.log; exit 1; fi; \
	done

# Randomized runs against the independent oracle: make soak RUNS=20000 [SEED=1] [TRACE=FILE]
# (TRACE: a page transitions file; each item's timing is drawn from its recorded presses)
RUNS ?= 20000
SEED ?= 1
TRACE ?=
soak: build
	TRELBICK_SOAK_RUNS=$(RUNS) TRELBICK_SOAK_SEED=$(SEED) \
	  $(if $(TRACE),TRELBICK_SOAK_TRACE="$(abspath $(TRACE))") ./build/debug/trelbick_tests \
	  --gtest_filter='$(if $(TRACE),RandomWalk.OnTheTimingOfARecordedPage,RandomWalk.*)' \
	  | grep -E 'random runs|runs with|counted apart|OK|FAILED'

# Every small page under every fault's timings that matter, alone and in pairs, against the same
# checks: make search (a test run of trelbick_tests runs only a slice of it)
search: build
	TRELBICK_SEARCH=all ./build/debug/trelbick_tests --gtest_filter='PageSearch.*' \
	  | grep -E 'page search|pages with|counted apart|sound pages|failing page|OK|FAILED'

# Randomized runs on the page in headless Chromium against the same oracle: make soak-engine RUNS=30
soak-engine: build
	TRELBICK_ENGINE_SOAK_RUNS=$(if $(filter command line,$(origin RUNS)),$(RUNS),30) \
	  TRELBICK_ENGINE_SOAK_SEED=$(SEED) \
	  ./build/debug/trelbick_engine_soak | grep -E 'engine random runs|runs with|OK|FAILED|seed'

clean:
	rm -rf build
