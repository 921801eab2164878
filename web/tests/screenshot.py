"""Pictures of the page after it built a dictionary, at desktop and at phone width.

screenshot.py ENGINE WORDLIST DESKTOP.png PHONE.png
"""
import os
import sys

import browser

PAGE = os.environ["DCT_PAGE"]


def built(engine, word_list):
    engine.open_page(PAGE)
    engine.choose("#build-file", os.path.abspath(word_list))
    status = browser.run_task(engine, "build")
    if status[0] != "0":
        raise SystemExit(f"the build failed: {status[1]}")
    # A bucket in focus shows the line that tells its count; after the grid
    # has appeared under the pointer, which tells the bucket it points at.
    engine.js("await new Promise((resolve) => setTimeout(resolve, 500))")
    engine.keys("#build-picture td[tabindex='0']", "down", "down", "down", "right")


def main(engine_name, word_list, desktop, phone):
    engine = browser.start(engine_name, 1100, 900)
    try:
        built(engine, word_list)
        # As tall as the build task and its grid, so the picture shows them whole.
        bottom = engine.js("const r = document.getElementById('build-picture').getBoundingClientRect();"
                           "return Math.ceil(r.bottom + window.scrollY + 24);")
        engine.window(1100, bottom + 140)
        engine.js("window.scrollTo(0, 0)")
        with open(desktop, "wb") as f:
            f.write(engine.screenshot())

        engine.window(390, 844)
        built(engine, word_list)
        # The result and the whole grid, as a phone shows them.
        engine.js("const r = document.getElementById('build-picture').getBoundingClientRect();"
                  "window.scrollTo(0, r.bottom + window.scrollY - window.innerHeight + 16)")
        with open(phone, "wb") as f:
            f.write(engine.screenshot())
    finally:
        engine.quit()
    print(f"wrote {desktop} and {phone}")


if __name__ == "__main__":
    main(*sys.argv[1:])
