// Drives the window through its channel: the test script answers the dialogs and checks
// the line this page writes.
const out = document.getElementById("out");
// What the page's policy refuses, from the start.
const refused = [];
document.addEventListener("securitypolicyviolation", (e) => refused.push(e.violatedDirective + " " + e.blockedURI));
const log = (text) => (out.textContent += " | " + text);
const ipc = window.__VELK_IPC__;
const pause = (ms) => new Promise((r) => setTimeout(r, ms));
const link = (href, target) => {
  const a = document.createElement("a");
  a.href = href;
  if (target) a.target = target;
  document.body.appendChild(a);
  a.click();
};

// What a page's WebGL gets in this window: a context, whether it draws, and (the first
// canvas stays on the page, pure green) whether the drawing reaches the screen.
const webgl = ["webgl2", "webgl"].map((kind, index) => {
  const canvas = document.createElement("canvas");
  canvas.width = canvas.height = 64;
  if (index === 0) document.body.appendChild(canvas);
  const gl = canvas.getContext(kind, { preserveDrawingBuffer: true });
  if (!gl) return kind + " none";
  gl.clearColor(0, 1, 0, 1);
  gl.clear(gl.COLOR_BUFFER_BIT);
  const pixel = new Uint8Array(4);
  gl.readPixels(0, 0, 1, 1, gl.RGBA, gl.UNSIGNED_BYTE, pixel);
  const draws = pixel[0] === 0 && pixel[1] === 255 && pixel[2] === 0;
  return kind + (draws ? " draws" : " does not draw") + " (" + gl.getParameter(gl.VERSION) + ")";
});
document.getElementById("webgl").textContent = "webgl: " + webgl.join(", ");

log("ipc " + (ipc ? ipc.os : "missing"));
const wrongKey = await fetch("velk-ipc://localhost/plugin%3Aapp%7Cversion", {
  method: "POST",
  headers: { "Velk-Invoke-Key": "not-the-key" },
  body: "{}",
});
log("wrong key " + wrongKey.status);
log("version " + (await ipc.invoke("plugin:app|version")));
// For the benchmark: the mean time of a command call that does no work.
const calls = 200;
const began = performance.now();
for (let i = 0; i < calls; i++) await ipc.invoke("plugin:app|version");
document.getElementById("timing").textContent =
  "round trip " + ((performance.now() - began) / calls).toFixed(2) + " ms";
// A large request body arrives whole: the refusal repeats it.
const big = "https://" + "x".repeat(3000000);
const refusal = await ipc.invoke("plugin:opener|open_url", { url: big, with: "app" }).catch((e) => e);
log(refusal === "Not allowed to open url " + big + " with app" ? "large body" : "large body lost");

// The start page's policy in this engine: what the page uses passes, an inline script does not.
const answerOf = (worker) =>
  new Promise((resolve) => {
    worker.onmessage = (e) => resolve(e.data);
    worker.onerror = () => resolve("error");
    setTimeout(() => resolve("no answer"), 5000);
  });
const moduleWorker = await answerOf(new Worker("./worker.js", { type: "module" }));
const blobWorker = await answerOf(
  new Worker(URL.createObjectURL(new Blob(["postMessage('ready')"], { type: "text/javascript" }))),
);
log(moduleWorker === "ready" && blobWorker === "ready" ? "workers" : "workers " + moduleWorker + "/" + blobWorker);
const pictureLoads = async (src) => {
  const image = new Image();
  image.src = src;
  return image.decode().then(
    () => true,
    () => false,
  );
};
const dot = "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNk+M9QDwADhgGAWjR9awAAAABJRU5ErkJggg==";
const dotBlob = new Blob([Uint8Array.from(atob(dot), (c) => c.charCodeAt(0))], { type: "image/png" });
const pictures = [await pictureLoads("data:image/png;base64," + dot), await pictureLoads(URL.createObjectURL(dotBlob))];
log(pictures.every(Boolean) ? "pictures" : "pictures " + pictures.join("/"));
const style = document.createElement("style");
style.textContent = "#timing { letter-spacing: 3px; }";
document.head.appendChild(style);
log(getComputedStyle(document.getElementById("timing")).letterSpacing === "3px" ? "styles" : "styles refused");
const unexpected = refused.splice(0);
const inline = document.createElement("script");
inline.textContent = "window.__inlineRan = true;";
document.body.appendChild(inline);
await pause(100);
log(!window.__inlineRan && refused.length > 0 ? "inline script refused" : "inline script ran");
log(unexpected.length === 0 ? "policy kept" : "refused " + unexpected.join(", "));

window.location.href = "https://example.com/away";
await pause(500);
log(location.href === "velk://localhost/index.html" ? "stayed" : "left for " + location.href);

link("https://example.com/blank", "_blank");
link("https://example.com/plain");
try {
  await ipc.invoke("plugin:opener|reveal_item_in_dir", { paths: ["/etc/hostname"] });
  log("revealed");
} catch (e) {
  log("reveal failed: " + e);
}

log("confirm " + (await window.confirm("First question")));
log("confirm " + (await window.confirm("Second question")));
const picked = await ipc.invoke("plugin:dialog|open", {
  options: { directory: true, multiple: false, title: "Pick a project" },
});
log("pick " + JSON.stringify(picked));
log("done");
