# The doors into the project. Each installs what it needs first
# (scripts/install-deps.sh names the packages of each door).
BUILD ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
FUZZ_SECONDS ?= 60
DEB_DIR ?= build-deb
PROGRAMS = lexivant lexivant-util tomely-util
# Read when the recipe runs, once deb-deps has installed dpkg-dev.
DEB_VERSION = $(shell dpkg-parsechangelog -S Version)
DEB_ARCH = $(shell dpkg-architecture -qDEB_HOST_ARCH)

.PHONY: all deps deb-deps programs build run test deb bench fuzz format clean

all: programs

# What every door may need, at once.
deps:
	@bash scripts/install-deps.sh test bench fuzz format

deb-deps:
	@bash scripts/install-deb-deps.sh

# The three programs alone, in $(BUILD)/: what make run needs. The build
# directory keeps the tests that make test configured in; without
# GoogleTest it has none.
programs:
	@bash scripts/install-deps.sh build
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	cmake --build $(BUILD) -j $(JOBS) --target $(PROGRAMS)

# Everything the tests run: the programs, their test builds, the tests.
build:
	@bash scripts/install-deps.sh test
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLEXIVANT_TESTS=ON >/dev/null
	cmake --build $(BUILD) -j $(JOBS)

# Opens the bundled manual in the full reader.
run: programs
	cd docs && ../$(BUILD)/lexivant LEXIVANT.TXT

# A test that leaves a file in the source tree fails the run: what git
# sees of the tree (changed, untracked and ignored files, the build
# directories aside) is the same after the tests as before them.
TREE_STATUS = (git status --porcelain --untracked-files=all --ignored 2>/dev/null \
	| grep -v -e '^!! $(BUILD)/' -e '^!! build-[^/]*/' || true)

test: build deb-deps
	@$(TREE_STATUS) > $(BUILD)/tree-before-tests
	cd $(BUILD) && ctest --output-on-failure --no-tests=error -j $(JOBS) --timeout 120
	@$(TREE_STATUS) > $(BUILD)/tree-after-tests
	@if ! cmp -s $(BUILD)/tree-before-tests $(BUILD)/tree-after-tests; then \
	    echo "make test: the tests left the source tree changed:"; \
	    diff $(BUILD)/tree-before-tests $(BUILD)/tree-after-tests | sed -n 's/^[<>] /  /p'; \
	    exit 1; \
	fi

# The Debian package, built as Debian builds packages (dpkg-buildpackage
# -us -uc -b, from a copy of the tree inside $(DEB_DIR)/, so that nothing is
# written outside the tree), lands in $(DEB_DIR)/; lintian then checks it.
deb: deb-deps
	@bash scripts/build-deb.sh $(DEB_DIR)
	lintian -I --pedantic --fail-on error,warning $(DEB_DIR)/lexivant_$(DEB_VERSION)_$(DEB_ARCH).deb \
	    $$(ls $(DEB_DIR)/lexivant-dbgsym_$(DEB_VERSION)_$(DEB_ARCH).deb 2>/dev/null)
	@echo "the package: $(DEB_DIR)/lexivant_$(DEB_VERSION)_$(DEB_ARCH).deb"

bench:
	@bash scripts/install-deps.sh bench
	@bash bench/run.sh

fuzz:
	@bash scripts/install-deps.sh fuzz
	@FUZZ_SECONDS=$(FUZZ_SECONDS) bash tests/fuzz/run.sh

format:
	@bash scripts/install-deps.sh format
	clang-format -i $$(git ls-files '*.cpp' '*.h')

clean:
	rm -rf $(BUILD) build-release build-fuzz
