# Set-up, build and test on Debian 12. Installing is idempotent: only missing packages are fetched.
# The builds are the presets of CMakePresets.json; BUILD may be any folder, relative or absolute.
# The developers' builds treat warnings as errors (WERROR=OFF to build with them); `make run`
# builds the program alone, as a user would, without.

BUILD    ?= build
JOBS     ?= $(shell nproc 2>/dev/null || echo 2)
SUDO     := $(shell [ "$$(id -u)" = 0 ] || echo sudo)
WERROR   ?= ON

WINBUILD  ?= $(BUILD)/windows
SANBUILD  ?= $(BUILD)/sanitize
FUZZBUILD ?= $(BUILD)/fuzz
FUZZ_SECONDS ?= 600
SANITIZER_ENV := ASAN_OPTIONS=halt_on_error=1:detect_leaks=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1

# What building and running the program needs; OpenSSL's GOST engine for GOST signatures.
RUN_PACKAGES := cmake make g++ qt6-base-dev qt6-svg-dev libcups2-dev libssl-dev libqpdf-dev \
                fonts-liberation2 qt6-translations-l10n libengine-gost-openssl
# What the tests, the benchmarks, the sanitizers, the fuzzers and the package checks need
# besides; the archival PDF's checker (Java, PDFBox's Preflight and the two libraries it needs
# that Debian does not pull in); the Windows build: its Qt kit's build, the translation of Qt's
# texts (lrelease), the installer's tools, and Wine with a virtual display, Wine's own fonts and
# Ghostscript for the pages Wine prints.
TEST_PACKAGES := $(RUN_PACKAGES) libgtest-dev libbenchmark-dev locales poppler-utils \
                 cups-daemon cups-client clang libclang-rt-14-dev clang-format appstream \
                 desktop-file-utils dpkg-dev file lintian man-db groff-base \
                 default-jre-headless libpdfbox2-java libactivation-java libjaxb-api-java \
                 g++-mingw-w64-x86-64-posix ninja-build perl xz-utils \
                 wine wine64 fonts-wine xvfb xauth xdotool ghostscript wixl msitools \
                 zip faketime osslsigncode openssl git qt6-l10n-tools

# What the Windows kits' builds need (besides the program's packages, whose Qt tools they use).
KIT_PACKAGES := $(RUN_PACKAGES) g++-mingw-w64-x86-64-posix ninja-build perl xz-utils dpkg-dev

CONFIGURE = cmake --preset $(1) -B $(2) -DVERTEBRA_WERROR=$(WERROR) $(3)

.PHONY: all deps deps-run deps-kit windows-kits-early configure build program windows-qt windows-qpdf \
        windows-build windows-package sanitize-build fuzz-build run test windows-test sanitize-test fuzz \
        format-check package release reproducible-check bench clean

all: build

# Installs the Debian packages of the list given, those that are missing.
define install
	@missing=""; \
	for p in $(1); do \
	  dpkg-query -W -f='$${Status}\n' $$p 2>/dev/null | grep -q '^install ok installed' || missing="$$missing $$p"; \
	done; \
	if [ -n "$$missing" ]; then \
	  echo "Installing:$$missing"; \
	  $(SUDO) env DEBIAN_FRONTEND=noninteractive apt-get update -q && \
	  $(SUDO) env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends $$missing; \
	fi
endef

deps-run:
	$(call install,$(RUN_PACKAGES))

deps:
	$(call install,$(TEST_PACKAGES))

deps-kit:
	$(call install,$(KIT_PACKAGES))

# The program alone: a build folder configured by `make test` keeps its tests.
program: deps-run
	@[ -f $(BUILD)/CMakeCache.txt ] || \
	  cmake --preset default -B $(BUILD) -DVERTEBRA_TESTS=OFF -DVERTEBRA_BENCH=OFF
	cmake --build $(BUILD) -j $(JOBS) --target vertebra

run: program
	@if [ -z "$$DISPLAY" ] && [ -z "$$WAYLAND_DISPLAY" ] && [ -z "$$QT_QPA_PLATFORM" ]; then \
	  echo "There is no display here (neither DISPLAY nor WAYLAND_DISPLAY is set), so the window"; \
	  echo "cannot be shown. The program is built: $(BUILD)/bin/vertebra"; \
	  echo "Run it in a desktop session, or under a virtual display:"; \
	  echo "  xvfb-run -a $(BUILD)/bin/vertebra        (Debian: apt-get install xvfb xauth)"; \
	else \
	  $(BUILD)/bin/vertebra; \
	fi

configure: deps
	$(call CONFIGURE,default,$(BUILD),-DVERTEBRA_TESTS=ON -DVERTEBRA_BENCH=ON)

build: configure
	cmake --build $(BUILD) -j $(JOBS)

# Qt for Windows, built once from Debian's source into a cache shared by every clone and build
# folder (cmake/windows-qt-kit.sh; 30 to 45 minutes on 2 cores, by the machine).
WINDOWS_QT = $(shell sh cmake/windows-qt-kit.sh path)

windows-qt: deps
	sh cmake/windows-qt-kit.sh build >/dev/null

# qpdf for Windows, with zlib and libjpeg-turbo, the same way (cmake/windows-qpdf-kit.sh; a few
# minutes).
WINDOWS_QPDF = $(shell sh cmake/windows-qpdf-kit.sh path)

windows-qpdf: deps
	sh cmake/windows-qpdf-kit.sh build >/dev/null

# The two kits built in the background while the rest of the packages are installed and the
# native tree is built and tested: apt mostly waits for the network and the tests for their
# windows. Qt's kit comes first: it is the longest step of the whole test, and anything built
# beside it makes it longer. Each kit's script holds its lock while it builds, so windows-qt
# and windows-qpdf later wait for these builds and find the kits made (or build them again,
# saying why, if these failed). A build left running when `make test` stops early goes on to
# fill the cache.
KITS_LOG = $(BUILD)/windows-kits.log
windows-kits-early: deps-kit
	@if [ -f "$(WINDOWS_QT)/.complete" ] && [ -f "$(WINDOWS_QPDF)/.complete" ]; then :; else \
	  mkdir -p $(BUILD); \
	  echo "The Windows kits are built in the background meanwhile (their log: $(KITS_LOG))"; \
	  { sh cmake/windows-qt-kit.sh build && sh cmake/windows-qpdf-kit.sh build; } \
	    </dev/null >$(KITS_LOG) 2>&1 & \
	fi

# The Windows program and everything else, cross-built with that kit (the user's guide as PDF
# from the native build); the tests run under Wine.
windows-build: windows-qt windows-qpdf build
	$(call CONFIGURE,windows,$(WINBUILD),"-DCMAKE_PREFIX_PATH=$(WINDOWS_QT);$(WINDOWS_QPDF)" \
	  -DVERTEBRA_GUIDE_PDF=$(abspath $(BUILD))/docs/user-guide.ru.pdf)
	cmake --build $(WINBUILD) -j $(JOBS)

# The Windows folder to deploy and its zip, in $(WINBUILD): vertebra-<version>-windows-x64.
windows-package: windows-build
	cmake --build $(WINBUILD) --target windows-package

windows-test: windows-build
	ctest --test-dir $(WINBUILD) --output-on-failure -j $(JOBS)

# The whole suite once more under AddressSanitizer and UndefinedBehaviorSanitizer.
sanitize-build: deps
	$(call CONFIGURE,sanitize,$(SANBUILD))
	cmake --build $(SANBUILD) -j $(JOBS)

sanitize-test: sanitize-build
	$(SANITIZER_ENV) ctest --test-dir $(SANBUILD) --output-on-failure -j $(JOBS)

# libFuzzer targets, built with clang: each runs its corpus and fuzzes for a short while in
# `make test`, for FUZZ_SECONDS each with `make fuzz`.
fuzz-build: deps
	$(call CONFIGURE,fuzz,$(FUZZBUILD))
	cmake --build $(FUZZBUILD) -j $(JOBS)

fuzz: fuzz-build
	@for pair in parse_measurement_text_fuzz:parse assess_measurements_fuzz:assess settings_value_fuzz:settings \
	    batch_grader_fuzz:batch study_fuzz:study xml_elements_fuzz:xml appendix_reader_fuzz:appendix \
	    signature_check_fuzz:signature; do \
	  target=$${pair%%:*}; corpus=$${pair##*:}; mkdir -p $(FUZZBUILD)/fuzz-work/$$corpus; \
	  echo "== $$target for $(FUZZ_SECONDS) s"; \
	  $(FUZZBUILD)/bin/$$target -max_total_time=$(FUZZ_SECONDS) -timeout=10 -rss_limit_mb=4096 -max_len=8192 \
	    -print_final_stats=1 $(FUZZBUILD)/fuzz-work/$$corpus fuzz/corpus/$$corpus || exit 1; \
	done

# Every C++ file as .clang-format has it.
format-check: deps
	find core settings case signature batch installation modules study studyreport shell report tools tests \
	  bench fuzz docs resources \( -name '*.cpp' -o -name '*.h' \) \
	  -print | sort | xargs clang-format --dry-run --Werror

# Every tier, warnings as errors: native (core, gui, print, package), windows, sanitize, fuzz.
# The native tier runs while the Windows kits are built (windows-kits-early). Under Wine the
# tests that share the prefix's registry and display take turns (their RESOURCE_LOCK); the
# others, the folder's checks and its rebuild, run beside them. Those tests mostly wait for Wine,
# so the sanitize and fuzz trees are built meanwhile, at a lower priority that leaves the tests
# their pace; the tier's report is shown whole when it ends.
WINDOWS_TIER_LOG = $(WINBUILD)/windows-tier.log
test: windows-kits-early format-check build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)
	$(MAKE) --no-print-directory windows-build
	@echo "The Windows tier under Wine, while the sanitize and fuzz trees are built:"
	@rm -f $(WINDOWS_TIER_LOG).status; \
	{ ctest --test-dir $(WINBUILD) --output-on-failure -j $(JOBS) >$(WINDOWS_TIER_LOG) 2>&1; \
	  echo $$? >$(WINDOWS_TIER_LOG).status; } & \
	built=0; nice -n 10 $(MAKE) --no-print-directory sanitize-build fuzz-build || built=$$?; \
	wait; cat $(WINDOWS_TIER_LOG); tier=$$(cat $(WINDOWS_TIER_LOG).status); \
	[ "$$tier" = 0 ] || echo "The Windows tier failed (its report: $(WINDOWS_TIER_LOG))"; \
	[ "$$built" = 0 ] || echo "The sanitize or fuzz tree failed to build"; \
	[ "$$tier" = 0 ] && [ "$$built" = 0 ]
	$(SANITIZER_ENV) ctest --test-dir $(SANBUILD) --output-on-failure -j $(JOBS)
	ctest --test-dir $(FUZZBUILD) --output-on-failure -j $(JOBS)

# A Debian package of the program in $(BUILD): vertebra_<version>_<arch>.deb
package: build
	cd $(BUILD) && umask 022 && cpack --config CPackConfig.cmake

# The release in $(BUILD)/release: the Debian package, the Windows zip and installer, the
# checkers' digests, the program's and Qt's source, SHA256SUMS;
# the same bytes from every build of one commit. SIGN_PKCS12=FILE SIGN_PASSWORD_FILE=FILE sign the
# Windows programs and the installer (cmake/release.sh).
SIGN_PKCS12 ?=
SIGN_PASSWORD_FILE ?=
release: deps windows-qt windows-qpdf
	sh cmake/release.sh $(BUILD) $(WINDOWS_QT) $(WINDOWS_QPDF) $(if $(SIGN_PKCS12)$(SIGN_PASSWORD_FILE),"$(SIGN_PKCS12)" "$(SIGN_PASSWORD_FILE)")

# Two releases of this commit from two clones, in different folders, time zones, umasks and
# locales, each with a Qt kit of its own, compared byte for byte (about an hour on 2 cores).
reproducible-check: deps
	sh cmake/reproducible-check.sh $(abspath $(BUILD))/reproducible

bench: build
	$(BUILD)/bin/core_bench
	QT_QPA_PLATFORM=offscreen $(BUILD)/bin/keystroke_bench
	@# Also opening a saved appendix from the command line (the fuzz corpus keeps one).
	QT_QPA_PLATFORM=offscreen $(BUILD)/bin/startup_bench $(BUILD)/bin/vertebra-firstpaint \
	  $(BUILD)/bin/baseline-firstpaint 21 fuzz/corpus/appendix/case.pdf
	@# The installation check on an installation of this build, as a package installs it.
	rm -rf $(BUILD)/bench-install && cmake --install $(BUILD) --prefix $(abspath $(BUILD))/bench-install >/dev/null
	$(BUILD)/bin/check_bench $(BUILD)/bench-install $(abspath $(BUILD))/bench-install/bin/vertebra-grade \
	  share/vertebra/validation/manifest.sha256
	@# The method study over a million cases of known sex, against plain grading of them.
	$(BUILD)/bin/study_bench $(abspath $(BUILD))/bin/vertebra-grade $(BUILD)
	@# Grading ten thousand cases of text, against the same with the PDF reader loaded at start.
	$(BUILD)/bin/values_bench $(abspath $(BUILD))/bin/vertebra-grade \
	  $(abspath $(BUILD))/lib/vertebra/modules/libvertebra-appendix-reader.so $(BUILD)
	@# Printing goes to a private spooler that keeps the jobs, never to the system's printers.
	sh tests/cups/cups-fixture.sh start $(BUILD)/bench-cups queue
	CUPS_SERVER=$(abspath $(BUILD))/bench-cups/cups.sock QT_QPA_PLATFORM=offscreen $(BUILD)/bin/print_bench; \
	  status=$$?; sh tests/cups/cups-fixture.sh stop $(BUILD)/bench-cups; exit $$status

clean:
	rm -rf $(BUILD)
