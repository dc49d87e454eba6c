# One-command entry points. Each installs what is missing first, then configures and builds.
BUILD ?= build
RELEASE ?= build-release
PACKAGE ?= build-package
JOBS ?= $(shell nproc)

.PHONY: test run bench screenshots sanitize build package package-check readme-check icons clean

# What only root may do (debootstrap, chroot, mount): run as it is by root and through sudo by a user,
# with the folders of the system's own tools on the PATH, which a user's lacks.
AS_ROOT = $(if $(filter 0,$(shell id -u)),,sudo) env PATH="$$PATH:/usr/local/sbin:/usr/sbin:/sbin"

test:
	bash tools/install-deps.sh test
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(BUILD) -j $(JOBS)
	cd $(BUILD) && ctest --output-on-failure -j 4

build:
	bash tools/install-deps.sh build
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(BUILD) -j $(JOBS)

# Every target that configures a folder builds all of it, so that `cmake --install` from that
# folder finds each file it installs whatever target ran last.
run:
	bash tools/install-deps.sh run
	cmake -S . -B $(RELEASE) -DCMAKE_BUILD_TYPE=Release -DVEKTREL_TESTS=OFF -DVEKTREL_BENCH=OFF
	cmake --build $(RELEASE) -j $(JOBS)
	./$(RELEASE)/vektrel

# The benchmarks are switched on here whatever run or screenshots left in the folder's cache.
bench:
	bash tools/install-deps.sh bench
	cmake -S . -B $(RELEASE) -DCMAKE_BUILD_TYPE=Release -DVEKTREL_TESTS=OFF -DVEKTREL_BENCH=ON
	cmake --build $(RELEASE) -j $(JOBS)
	./$(RELEASE)/bench/vektrel-bench

# The pictures go to $(RELEASE)/screenshots; UPDATE=1 puts them over the committed ones in docs/.
screenshots:
	bash tools/install-deps.sh shots
	cmake -S . -B $(RELEASE) -DCMAKE_BUILD_TYPE=Release -DVEKTREL_TESTS=ON -DVEKTREL_BENCH=OFF
	cmake --build $(RELEASE) -j $(JOBS)
	bash tools/screenshots.sh $(RELEASE) $(if $(UPDATE),docs/screenshots,$(RELEASE)/screenshots)

# The headless world and the replay tool under AddressSanitizer and UndefinedBehaviorSanitizer,
# with float-to-int overflow checks, which the undefined-behaviour set alone leaves out.
sanitize:
	bash tools/install-deps.sh build
	cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=Debug -DVEKTREL_GAME=OFF -DVEKTREL_BENCH=OFF \
	    -DCMAKE_CXX_FLAGS="-fsanitize=address,undefined,float-cast-overflow -fno-sanitize-recover=all"
	cmake --build build-sanitize -j $(JOBS)
	cd build-sanitize && ctest --output-on-failure -j 4

# The Debian package, from a release build of its own: $(PACKAGE)/vektrel_VERSION-1_ARCH.deb.
package:
	bash tools/install-deps.sh package
	JOBS=$(JOBS) bash tools/make-package.sh $(PACKAGE)

# The package on a fresh Debian 12 root made by debootstrap: install, start, remove (about 50 s). The
# package is built as whoever runs make; only the check runs as root.
package-check: package
	bash tools/install-deps.sh clean-system
	$(AS_ROOT) bash tests/package/test_clean_system.sh $(CURDIR) $$(ls $(PACKAGE)/vektrel_*.deb)

# The README's commands, in the order it shows them, on a fresh Debian 12 root made by debootstrap
# with a clone of this tree's last commit, once by root in a root shell and once by a user with sudo,
# each on a root of its own (root's part through sudo for a user; downloads about 300 MB each time,
# takes about 15 minutes). It writes nothing in this tree.
readme-check:
	bash tools/install-deps.sh readme-check
	$(AS_ROOT) bash tests/package/test_readme.sh $(CURDIR) root
	$(AS_ROOT) bash tests/package/test_readme.sh $(CURDIR) sudo

# Redraws the icons under packaging/icons; the results are committed.
icons:
	bash tools/install-deps.sh icons
	bash tools/make-icons.sh

clean:
	rm -rf $(BUILD) $(RELEASE) $(PACKAGE) build-sanitize
