// Debian's Chromium, started headless for the browser test and benchmark (puppeteer-core
// never downloads a browser of its own), and the canvas read at the game's coordinates.
import puppeteer from 'puppeteer-core';
import {execFileSync} from 'node:child_process';

export async function launchChromium() {
  const executablePath = process.env.CHROMIUM ||
    execFileSync('sh', ['-c', 'command -v chromium || command -v chromium-browser']).toString().trim();
  const args = ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
                '--disable-component-update', '--disable-sync', '--autoplay-policy=no-user-gesture-required'];
  if (process.getuid?.() === 0) args.push('--no-sandbox');  // Chromium will not start as root without it
  return puppeteer.launch({executablePath, headless: 'new', args});
}

// The colour at (x, y) of the game's picture, as six hex digits.
export const pixelOf = (page, x, y) => page.evaluate((x, y) => {
  const data = Module.canvas.getContext('2d').getImageData(x, y, 1, 1).data;
  return ((data[0] << 16) | (data[1] << 8) | data[2]).toString(16).toUpperCase().padStart(6, '0');
}, x, y);

export const sleep = (millis) => new Promise(resolve => setTimeout(resolve, millis));

// Waits until (x, y) shows `colour`; false when it does not within `seconds`.
export async function pixelBecomes(page, x, y, colour, seconds = 20) {
  const deadline = Date.now() + seconds * 1000;
  while (Date.now() < deadline) {
    if (await pixelOf(page, x, y) === colour) return true;
    await sleep(50);
  }
  return false;
}
