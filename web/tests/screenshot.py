"""Takes a picture of the page after it built a dictionary: screenshot.py WORDLIST PICTURE.png"""
import os
import shutil
import sys
import tempfile

from selenium.webdriver.common.by import By

import browser


def main(word_list, picture):
    downloads = tempfile.mkdtemp(prefix="dcttools-shot-")
    driver = browser.start(downloads, width=1100, height=900)
    try:
        browser.open_page(driver)
        driver.find_element(By.ID, "build-file").send_keys(os.path.abspath(word_list))
        driver.find_element(By.CSS_SELECTOR, "#build-form button[type=submit]").click()
        status = browser.wait_for_result(driver, "build")
        if status.get_attribute("data-status") != "0":
            raise SystemExit(f"the build failed: {status.text}")
        # A bucket in focus shows the line that tells its count.
        driver.execute_script("document.querySelector('#build-picture td[data-row=\"3\"][data-column=\"1\"]').focus()")
        # As tall as the build task and its grid, so the picture shows them whole.
        bottom = driver.execute_script(
            "const r = document.getElementById('build-picture').getBoundingClientRect();"
            "return Math.ceil(r.bottom + window.scrollY + 24);")
        driver.set_window_size(1100, bottom + 140)
        driver.execute_script("window.scrollTo(0, 0)")
        with open(picture, "wb") as f:
            f.write(driver.get_screenshot_as_png())
    finally:
        driver.quit()
        shutil.rmtree(driver.profile_dir, ignore_errors=True)
        shutil.rmtree(downloads, ignore_errors=True)
    print(f"wrote {picture}")


if __name__ == "__main__":
    main(*sys.argv[1:])
