// Renders the page's app icons from the program's icon, in Debian's Chromium:
//   node web/make_icons.mjs
// (from the repository's root, after `npm ci --prefix web`). Writes
// web/page/icons/: the icon at 192 and 512 pixels, and a maskable one whose
// picture keeps inside the middle 80 % that every mask shape leaves.
import { readFileSync } from 'node:fs';
import puppeteer from 'puppeteer-core';

const svg = readFileSync('packaging/org.kelvoran.Kelvoran.svg', 'utf8');
const WATER = '#041c3a'; // the icon's own water, behind the maskable one
const icons = [
  { file: 'icon-192.png', size: 192, scale: 1, background: 'transparent' },
  { file: 'icon-512.png', size: 512, scale: 1, background: 'transparent' },
  { file: 'icon-maskable-512.png', size: 512, scale: 0.72, background: WATER },
];

const browser = await puppeteer.launch({ executablePath: process.env.CHROMIUM || '/usr/bin/chromium', headless: true, args: ['--no-sandbox'] });
try {
  const page = await browser.newPage();
  for (const { file, size, scale, background } of icons) {
    await page.setViewport({ width: size, height: size, deviceScaleFactor: 1 });
    const side = Math.round(size * scale);
    await page.setContent(`<html><body style="margin:0;width:${size}px;height:${size}px;display:flex;align-items:center;justify-content:center;background:${background}">
      <img style="width:${side}px;height:${side}px" src="data:image/svg+xml;base64,${Buffer.from(svg).toString('base64')}"></body></html>`);
    await page.waitForFunction(() => document.images[0].complete);
    await page.screenshot({ path: `web/page/icons/${file}`, omitBackground: background === 'transparent' });
    console.log(`web/page/icons/${file}`);
  }
} finally {
  await browser.close();
}
