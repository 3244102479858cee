# Set-up commands of the project; see README.md.
.PHONY: deps build test run clean format

deps:
	@scripts/install-deps.sh

build: deps
	cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
	cmake --build build/release -j $$(nproc)

# Builds the app and starts it in this terminal on the sample metric feed
# (settings: see README.md); q quits.
run: deps
	cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
	cmake --build build/release -j $$(nproc) --target QVSInternal
	build/release/app/main/QVSInternal

test: deps
	scripts/test.sh

format:
	find app platform tools cmake -name '*.h' -o -name '*.cpp' | xargs clang-format -i

clean:
	rm -rf build
