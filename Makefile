# One-command entry points. Each installs what is missing first, then configures and builds.
BUILD ?= build
RELEASE ?= build-release
JOBS ?= $(shell nproc)

.PHONY: test run bench screenshots build clean

test:
	bash tools/install-deps.sh test
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(BUILD) -j $(JOBS)
	cd $(BUILD) && ctest --output-on-failure -j 4

build:
	bash tools/install-deps.sh build
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(BUILD) -j $(JOBS)

run:
	bash tools/install-deps.sh run
	cmake -S . -B $(RELEASE) -DCMAKE_BUILD_TYPE=Release -DVEKTREL_TESTS=OFF -DVEKTREL_BENCH=OFF
	cmake --build $(RELEASE) -j $(JOBS) --target vektrel
	./$(RELEASE)/vektrel

bench:
	bash tools/install-deps.sh build
	cmake -S . -B $(RELEASE) -DCMAKE_BUILD_TYPE=Release -DVEKTREL_TESTS=OFF
	cmake --build $(RELEASE) -j $(JOBS) --target vektrel-bench
	./$(RELEASE)/bench/vektrel-bench

screenshots:
	bash tools/install-deps.sh shots
	cmake -S . -B $(RELEASE) -DCMAKE_BUILD_TYPE=Release -DVEKTREL_TESTS=ON -DVEKTREL_BENCH=OFF
	cmake --build $(RELEASE) -j $(JOBS)
	bash tools/screenshots.sh $(RELEASE)

clean:
	rm -rf $(BUILD) $(RELEASE)
