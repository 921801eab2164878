// Firefox for the browser tests: puppeteer-core drives Debian's firefox-esr over
// WebDriver BiDi. Reads one JSON command a line on standard input and answers
// each with one JSON line, so that the cases and their checks stay in Python.
// node firefox.mjs FIREFOX WIDTH HEIGHT
import { createInterface } from 'node:readline';
import puppeteer from 'puppeteer-core';

const [executablePath, width, height] = process.argv.slice(2);
const browser = await puppeteer.launch({
  browser: 'firefox',
  executablePath,
  headless: true,
  defaultViewport: { width: Number(width), height: Number(height) },
});
const page = (await browser.pages())[0] || await browser.newPage();

// What the page asked for and what went wrong in it, since the last look.
let requests = [];
let errors = [];
page.on('request', (request) => requests.push(request.url()));
page.on('pageerror', (error) => errors.push(String(error.message || error)));
page.on('console', (message) => {
  if (message.type() === 'error') errors.push(message.text());
});

function take(list) {
  return list.splice(0);
}

const KEYS = { right: 'ArrowRight', left: 'ArrowLeft', up: 'ArrowUp', down: 'ArrowDown', home: 'Home',
  end: 'End', tab: 'Tab', enter: 'Enter' };

const commands = {
  open: async (url) => {
    await page.goto(url, { waitUntil: 'load' });
    // Focus events come only to the page in front.
    await page.bringToFront();
  },
  // A function body that may await and that sees its arguments as `arguments`.
  js: async (body, args) => page.evaluate(
    `(async function () { ${body} }).apply(null, ${JSON.stringify(args)})`),
  choose: async (selector, path) => {
    const input = await page.$(selector);
    await input.uploadFile(path);
  },
  type: async (selector, text) => {
    await page.type(selector, text);
  },
  clear: async (selector) => {
    await page.click(selector, { count: 3 });
    await page.keyboard.press('Backspace');
  },
  click: async (selector) => {
    await page.click(selector);
  },
  keys: async (selector, names) => {
    // A click, as focus() alone leaves headless Firefox without focus events.
    await page.click(selector);
    for (const name of names) await page.keyboard.press(KEYS[name]);
  },
  window: async (w, h) => {
    await page.setViewport({ width: w, height: h });
  },
  screenshot: async () => page.screenshot({ encoding: 'base64', fullPage: false }),
  requests: async () => take(requests),
  errors: async () => take(errors),
};

const lines = createInterface({ input: process.stdin });
for await (const line of lines) {
  const { op, args } = JSON.parse(line);
  if (op === 'quit') break;
  let answer;
  try {
    const value = await commands[op](...args);
    answer = { value: value === undefined ? null : value };
  } catch (error) {
    answer = { error: String(error && error.stack ? error.stack : error) };
  }
  process.stdout.write(`${JSON.stringify(answer)}\n`);
}
await browser.close();
