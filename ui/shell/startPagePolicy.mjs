// The start page's content security policy, added when the page is built: everything from the
// page's own origin, the command channel, pictures and sounds the page makes from the host's
// answers (data: and blob: addresses), the code editor's workers, and no inline script but the
// start page's own, each allowed by its hash. Styles may be inline: the code editor and the
// components set theirs at run time. Nothing from any other origin. Plain JavaScript, so that
// the build's configuration loads it as it is (types in startPagePolicy.d.mts).

/** The window's command channel (the test host answers on the page's own origin). */
const COMMAND_ORIGIN = "velk-ipc://localhost";

const INLINE_SCRIPT = /<script>([\s\S]*?)<\/script>/g;

async function sha256Source(text) {
  const digest = new Uint8Array(await crypto.subtle.digest("SHA-256", new TextEncoder().encode(text)));
  return `'sha256-${btoa(String.fromCharCode(...digest))}'`;
}

export async function startPagePolicy(inlineScripts) {
  const hashes = await Promise.all(inlineScripts.map(sha256Source));
  const directives = [
    ["default-src", "'none'"],
    ["script-src", "'self'", ...hashes],
    ["style-src", "'self'", "'unsafe-inline'"],
    ["img-src", "'self'", "data:", "blob:"],
    ["media-src", "'self'", "data:", "blob:"],
    ["font-src", "'self'", "data:"],
    ["connect-src", "'self'", COMMAND_ORIGIN],
    ["worker-src", "'self'", "blob:"],
    ["object-src", "'none'"],
    ["base-uri", "'none'"],
    ["form-action", "'none'"],
  ];
  return directives.map((directive) => directive.join(" ")).join("; ");
}

export async function withStartPagePolicy(html) {
  const inline = [...html.matchAll(INLINE_SCRIPT)].map((match) => match[1]);
  const policy = await startPagePolicy(inline);
  const charset = /<meta charset="UTF-8" \/>/i.exec(html);
  if (!charset) throw new Error("the start page has no charset declaration to put its policy after");
  const at = charset.index + charset[0].length;
  return `${html.slice(0, at)}\n    <meta http-equiv="Content-Security-Policy" content="${policy}" />${html.slice(at)}`;
}
