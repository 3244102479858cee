# Set-up commands of the project; see README.md.
.PHONY: deps build test run clean format

# Parallel build jobs: QVS_JOBS, else the number of processors.
jobs = $(or $(shell scripts/settings.sh jobs),$(error QVS_JOBS cannot be used))

deps:
	@scripts/install-deps.sh

build: deps
	cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
	cmake --build build/release -j $(jobs)

# Builds the app and starts it in this terminal on the sample metric feed
# (settings: see README.md); q quits.
run: deps
	cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
	cmake --build build/release -j $(jobs) --target QVSInternal
	build/release/app/main/QVSInternal

test: deps
	scripts/test.sh

format:
	find app platform tools cmake -name '*.h' -o -name '*.cpp' | xargs clang-format -i

clean:
	rm -rf build
