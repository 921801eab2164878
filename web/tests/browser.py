"""Starts headless Chromium on the built page, for the browser tests and the screenshot."""
import os
import tempfile

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.by import By
from selenium.webdriver.support.ui import WebDriverWait


def start(download_dir, width=1280, height=1000):
    """A fresh headless Chromium that logs network events and saves downloads to download_dir."""
    options = webdriver.ChromeOptions()
    options.binary_location = os.environ["DCT_CHROMIUM"]
    profile = tempfile.mkdtemp(prefix="dcttools-profile-")
    for flag in ("--headless", "--disable-gpu", "--disable-background-networking",
                 "--disable-component-update", "--disable-sync", "--no-first-run",
                 "--disable-dev-shm-usage", f"--user-data-dir={profile}",
                 f"--window-size={width},{height}"):
        options.add_argument(flag)
    # Chromium's sandbox cannot start as root.
    if os.geteuid() == 0:
        options.add_argument("--no-sandbox")
    options.set_capability("goog:loggingPrefs", {"performance": "ALL"})
    options.add_experimental_option("prefs", {
        "download.default_directory": download_dir,
        "download.prompt_for_download": False,
    })
    driver = webdriver.Chrome(service=Service(os.environ["DCT_CHROMEDRIVER"]), options=options)
    driver.profile_dir = profile
    set_download_dir(driver, download_dir)
    return driver


def set_download_dir(driver, path):
    driver.execute_cdp_cmd("Browser.setDownloadBehavior", {"behavior": "allow", "downloadPath": path})


def open_page(driver):
    driver.get("file://" + os.path.abspath(os.environ["DCT_PAGE"]))
    WebDriverWait(driver, 30).until(lambda d: d.execute_script("return document.readyState") == "complete")


def wait_for_result(driver, task, timeout=300):
    """Waits until the task's run has ended and its status is shown; gives the status element."""
    WebDriverWait(driver, timeout, poll_frequency=0.02).until(
        lambda d: d.find_element(By.CSS_SELECTOR, f"#{task}-form .busy").get_attribute("textContent") == ""
        and d.find_elements(By.CSS_SELECTOR, f"#{task}-result .status"))
    return driver.find_element(By.CSS_SELECTOR, f"#{task}-result .status")
